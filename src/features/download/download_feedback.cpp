/*
 * Turns reports of started and finished downloads into one toast. started() and finished() count
 * the report, restart the merge window, set the texts and call post(), which creates the toast
 * view if there is none and restarts its expiry. Expiry only lowers the showing flag; the view
 * then hides and calls hidden(), which removes it. A timer id of 0 means that no timer is set.
 */
#include "features/download/download_feedback.h"

#include "core/navigation/app_keys.h"
#include "core/telemetry/scheduler.h"
#include "features/download/downloads_screen_count.h"
#include "features/download/engine/download_log.h"
#include "features/download/open_downloads.h"

#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

namespace {
constexpr char kToastView[] = "qrc:/Quintaro/Download/DownloadToast.qml";
} // namespace

DownloadFeedback::DownloadFeedback(Deps deps, QObject *parent) : QObject(parent), m_deps(std::move(deps)) {}

DownloadFeedback::~DownloadFeedback()
{
    cancel(m_reset);
    cancel(m_expiry);
    if (m_toast)
        m_toast->deleteLater();
}

DownloadFeedback &DownloadFeedback::instance()
{
    static auto *feedback = new DownloadFeedback(Deps{
        Scheduler::system(), [] { return AppKeys::appRootOverlay(); },
        [] { return DownloadsScreenCount::instance().openCount(); }, [] { openDownloads(); }});
    return *feedback;
}

DownloadFeedback *DownloadFeedback::create(QQmlEngine *, QJSEngine *)
{
    auto *feedback = &instance();
    QJSEngine::setObjectOwnership(feedback, QJSEngine::CppOwnership);
    return feedback;
}

// Zeroes the caller's id as well, so cancelling twice or before the first schedule does nothing.
void DownloadFeedback::cancel(quint64 &timer)
{
    if (timer)
        m_deps.scheduler.cancel(timer);
    timer = 0;
}

// A report turned away here is not counted either, so it does not show up in a later merged text.
bool DownloadFeedback::mayReport() const
{
    return m_deps.screensOpen() < 1 && m_deps.overlay();
}

void DownloadFeedback::started(const QString &fileName, bool waitsForWifi)
{
    // This build never waits for Wi-Fi, so the texts do not tell it.
    Q_UNUSED(waitsForWifi);
    if (!mayReport())
        return;
    ++m_started;
    // Each report restarts the window: starts at 0, 3 and 6 s end as "3 downloads started", though
    // the first and last are 6 s apart.
    armReset();
    m_title = m_started == 1 ? QStringLiteral("Download started") : QStringLiteral("%1 downloads started").arg(m_started);
    m_detail = m_started == 1 ? fileName : QStringLiteral("Tap to see progress.");
    emit textChanged();
    post();
}

void DownloadFeedback::finished(const QString &text)
{
    if (!mayReport())
        return;
    // Finishes have their own count but share the reset timer and the texts with starts, so the
    // latest report of either kind decides what the toast says.
    ++m_finished;
    armReset();
    m_title = m_finished == 1 ? QStringLiteral("Download finished")
                              : QStringLiteral("%1 downloads finished").arg(m_finished);
    m_detail = m_finished == 1 ? text : QStringLiteral("Tap to see them.");
    emit textChanged();
    post();
}

void DownloadFeedback::armReset()
{
    cancel(m_reset);
    m_reset = m_deps.scheduler.schedule(kMergeWindowMs, this, [this] {
        m_reset = 0;
        m_started = 0;
        m_finished = 0;
    });
}

void DownloadFeedback::post()
{
    if (!m_toast) {
        QQuickItem *overlay = m_deps.overlay();
        // The window makes its overlay, not QML: the engine is the root navigator's.
        QQmlEngine *engine = overlay ? qmlEngine(overlay) : nullptr;
        Navigator *navigator = AppKeys::appNavigator();
        if (!engine && navigator && navigator->stack())
            engine = qmlEngine(navigator->stack());
        if (!engine)
            return;
        QQmlComponent component(engine, QUrl(QString::fromLatin1(kToastView)));
        QObject *object = component.createWithInitialProperties(
            {{QStringLiteral("parent"), QVariant::fromValue(overlay)},
             {QStringLiteral("feedback"), QVariant::fromValue(static_cast<QObject *>(this))}},
            engine->rootContext());
        auto *item = qobject_cast<QQuickItem *>(object);
        // A failed creation leaves m_toast null, so the next report tries again.
        if (!item) {
            qCWarning(lcDownload).noquote() << "the download toast failed:" << component.errorString();
            delete object;
            return;
        }
        // The overlay becomes the owner in place of the QML engine, whose garbage collection could
        // otherwise take the toast while it is shown.
        QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
        item->setParent(overlay);
        m_toast = item;
        // Covers a toast that goes down with its overlay, where hidden() might not be called.
        connect(item, &QObject::destroyed, this, [this] {
            cancel(m_expiry);
            setShowing(false);
        });
    }
    setShowing(true);
    armExpiry();
}

void DownloadFeedback::armExpiry()
{
    // Expiry (3 s) is shorter than the merge window (3.5 s), so a report 3.2 s after the last one
    // still adds to its count and shows the toast again.
    cancel(m_expiry);
    m_expiry = m_deps.scheduler.schedule(kExpiryMs, this, [this] {
        m_expiry = 0;
        setShowing(false); // the view hides, then calls hidden()
    });
}

void DownloadFeedback::setShowing(bool showing)
{
    if (showing == m_showing)
        return;
    m_showing = showing;
    emit showingChanged();
}

void DownloadFeedback::hidden()
{
    // A report during the hide brought it back: it stays.
    if (!m_showing)
        dismiss();
}

void DownloadFeedback::followed()
{
    // The counts start over with the tap, so the next report reads as a first one.
    m_started = 0;
    m_finished = 0;
    cancel(m_reset);
    dismiss();
    m_deps.openDownloads();
}

void DownloadFeedback::dismiss()
{
    cancel(m_expiry);
    setShowing(false);
    if (QQuickItem *toast = m_toast) {
        // Cleared before the deferred delete, so that a report arriving in between builds a new
        // toast and does not reuse the dying one.
        m_toast = nullptr;
        toast->setVisible(false);
        toast->deleteLater();
    }
}

#include "moc_download_feedback.cpp"
