/*
 * Decides when a trailer's web view may start and reports when it cannot. build() is called again
 * on visibility and window changes, and frame by frame while the navigator is busy, until it
 * either starts the view or gives up. Starting arms a watchdog that webViewCreated() disarms, and
 * after that changes of id or sound ask for a reload. Two latches, started and reported, are never
 * reset, so an instance starts at most once and reports failure at most once.
 */
#include "features/content/windows_trailer.h"

#include "core/navigation/navigator.h"
#include "core/site/site.h"
#include "features/content/trailer_page.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QLibrary>
#include <QLoggingCategory>
#include <QQuickWindow>

namespace {

Scheduler *g_scheduler = nullptr;
bool g_noEngine = false;

#ifdef QUINTARO_WEB_ENGINE
constexpr bool kEngineBuilt = true;
#else
constexpr bool kEngineBuilt = false;
#endif

using ProfileFactory = QObject *(*)(QObject *, const QString &, const QString &, const QStringList &);

// One profile for every trailer of the run: off the record, so nothing outlives the run.
QObject *sharedProfile()
{
    // A guarded pointer, so a destroyed profile is made anew. A failed attempt is not remembered:
    // the next call tries the libraries again.
    static QPointer<QObject> profile;
    if (profile)
        return profile;
    QStringList candidates{QCoreApplication::applicationDirPath() + QStringLiteral("/libquintaro_trailer_web.so")};
#ifdef QUINTARO_TRAILER_WEB_LIBRARY
    candidates << QStringLiteral(QUINTARO_TRAILER_WEB_LIBRARY);
#endif
    for (const QString &path : candidates) {
        // QLibrary's destructor does not unload, so the factory's code stays in memory after this
        // local goes.
        QLibrary library(path);
        if (!library.load())
            continue;
        const auto factory = reinterpret_cast<ProfileFactory>(library.resolve("quintaroTrailerProfile"));
        if (!factory)
            continue;
        // The application object is the parent, so the profile outlives the single trailer views.
        profile = factory(qApp, trailerWrapperAddress(serviceOrigin()), youTubeOrigin(), youTubeMediaHosts());
        // Handed to QML, kept by the program: every trailer view of the run shares it.
        if (profile)
            QJSEngine::setObjectOwnership(profile, QJSEngine::CppOwnership);
        return profile;
    }
    qWarning("the trailer's web profile could not be loaded; the trailer goes to the browser");
    return nullptr;
}

} // namespace

WindowsTrailer::WindowsTrailer(QObject *parent) : QObject(parent) {}

WindowsTrailer::~WindowsTrailer()
{
    cancelWatchdog();
}

void WindowsTrailer::useScheduler(Scheduler *scheduler)
{
    g_scheduler = scheduler;
}

void WindowsTrailer::useEngineHere(bool here)
{
    g_noEngine = !here;
}

bool WindowsTrailer::engineHere() const
{
    return kEngineBuilt && !g_noEngine;
}

void WindowsTrailer::setVideoId(const QString &id)
{
    if (m_videoId == id)
        return;
    m_videoId = id;
    // Announced before load(), so bindings on the wrapper page already hold the new id when the
    // reload is requested.
    emit inputsChanged();
    load();
}

void WindowsTrailer::setMuted(bool muted)
{
    if (m_muted == muted)
        return;
    m_muted = muted;
    emit inputsChanged();
    load();
}

void WindowsTrailer::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    // Without this the old item's visibility and window changes would go on calling build().
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (m_view) {
        // Covered or hidden: nothing is scheduled; the view looks again when that changes.
        connect(m_view, &QQuickItem::visibleChanged, this, &WindowsTrailer::build);
        // The item can enter a window later or move to another one. The unique connection keeps a
        // return to an earlier window from calling build() twice per change.
        connect(m_view, &QQuickItem::windowChanged, this, [this](QQuickWindow *window) {
            if (window)
                connect(window, &QWindow::visibleChanged, this, &WindowsTrailer::build, Qt::UniqueConnection);
            build();
        });
        if (QQuickWindow *window = m_view->window())
            connect(window, &QWindow::visibleChanged, this, &WindowsTrailer::build, Qt::UniqueConnection);
    }
    // Setting the view does not itself try to start; that takes a call to build() or one of the
    // signals above.
    emit inputsChanged();
}

QUrl WindowsTrailer::wrapperUrl() const
{
    return QUrl(trailerWrapperUrl(serviceOrigin(), m_videoId, m_muted), QUrl::StrictMode);
}

QString WindowsTrailer::wrapperHtml() const
{
    return trailerWrapperHtml(serviceOrigin(), youTubeOrigin(), m_videoId, m_muted);
}

void WindowsTrailer::build()
{
    // Covers repeated calls, which are normal here since several signals lead to this method.
    if (m_started || m_reported)
        return;
    if (!engineHere()) {
        reportUnavailable(true);
        return;
    }
    if (!m_view)
        return;
    QQuickWindow *window = m_view->window();
    if (!window || !window->isVisible() || !m_view->isVisible())
        return;
    // The page is still coming in (or going): the web view waits for it to settle.
    if (Navigator *navigator = Navigator::of(m_view); navigator && navigator->stack()
                                                       && navigator->stack()->property("busy").toBool()) {
        askAgainNextFrame();
        return;
    }
    m_started = true;
    // Kept in a member so that a later cancel reaches the scheduler that issued the id, even if
    // useScheduler() was called in between.
    m_scheduler = g_scheduler ? g_scheduler : &Scheduler::system();
    m_watchdog = m_scheduler->schedule(kStartWatchdogMs, this, [this] {
        // The timer has fired, so its id is cleared first and reportUnavailable() has nothing left
        // to cancel.
        m_watchdog = 0;
        reportUnavailable(false);
    });
    // Emitted last: a handler may create the web view at once and call webViewCreated(), which
    // must find the watchdog armed to stop it.
    emit startedChanged();
}

QObject *WindowsTrailer::profile()
{
    QObject *profile = engineHere() ? sharedProfile() : nullptr;
    if (!profile)
        reportUnavailable(true);
    return profile;
}

void WindowsTrailer::webViewCreated()
{
    // From here on load() emits; earlier changes need no reload because no view exists yet. The
    // watchdog times the view's creation, not the page's loading.
    m_controller = true;
    cancelWatchdog();
}

void WindowsTrailer::pageFinished()
{
    // A page that finishes after unavailability was reported is ignored, so playing never follows
    // unavailable.
    if (!m_reported)
        emit playing();
}

void WindowsTrailer::webViewFailed()
{
    reportUnavailable(false);
}

bool WindowsTrailer::navigationAllowed(const QUrl &url, bool mainFrame) const
{
    return trailerNavigationAllowed({trailerWrapperAddress(serviceOrigin()), youTubeOrigin(), youTubeMediaHosts()}, url,
                                    mainFrame);
}

void WindowsTrailer::reportUnavailable(bool afterThisFrame)
{
    if (m_reported)
        return;
    // Set before the signal goes out, so a handler that calls back in cannot cause a second
    // report.
    m_reported = true;
    cancelWatchdog();
    if (afterThisFrame)
        afterFrame([this] { emit unavailable(); });
    else
        emit unavailable();
}

void WindowsTrailer::askAgainNextFrame()
{
    // Several build() calls within one frame share a single retry.
    if (m_framePending)
        return;
    m_framePending = true;
    afterFrame([this] {
        // Cleared before build(), which may need to queue another frame if the navigator is still
        // busy.
        m_framePending = false;
        if (!m_started)
            build();
    });
}

void WindowsTrailer::afterFrame(std::function<void()> callback)
{
    QQuickWindow *window = m_view ? m_view->window() : nullptr;
    if (!window || !window->isVisible()) {
        // A hidden or missing window swaps no frames, so the callback goes through the event loop
        // instead.
        QMetaObject::invokeMethod(this, std::move(callback), Qt::QueuedConnection);
        return;
    }
    // The render loop may swap on its own thread: the callback comes back to this one.
    connect(window, &QQuickWindow::frameSwapped, this, std::move(callback),
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    // An idle window draws nothing by itself; this asks for the frame whose swap runs the
    // callback.
    window->update();
}

void WindowsTrailer::load()
{
    if (m_controller)
        emit loadRequested();
}

void WindowsTrailer::cancelWatchdog()
{
    if (m_watchdog != 0 && m_scheduler)
        m_scheduler->cancel(m_watchdog);
    m_watchdog = 0;
}

#include "moc_windows_trailer.cpp"
