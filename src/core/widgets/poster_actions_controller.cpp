/*
 * Backs a poster's buttons by passing each press to a playback or download slot or to the
 * interactions store. Marks are not cached here: a toggle goes to the store, whose change signal
 * makes QML read them again. Playing holds the busy flag until the launch settles or ends. The
 * work runs in coroutines that can outlive the controller, so those that touch it after a wait
 * first check guarded pointers.
 */
#include "core/widgets/poster_actions_controller.h"

#include "core/session/auth_service.h"
#include "core/session/interaction.h"
#include "core/session/interactions_store.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/utils/settle_latch.h"
#include "core/widgets/app_snack_bar.h"
#include "core/widgets/poster_action_slots.h"

PosterActionSlots::StartStream &PosterActionSlots::startStream()
{
    static StartStream s;
    return s;
}

PosterActionSlots::ShowDownloadSheet &PosterActionSlots::showDownloadSheet()
{
    static ShowDownloadSheet s;
    return s;
}

namespace {
InteractionsStore *g_store = nullptr;
AuthService *g_auth = nullptr;
} // namespace

// The pointers are read only while a controller is constructed, so set them first; existing
// controllers keep the services they were built with.
void PosterActionsController::setDefaultServices(InteractionsStore *store, AuthService *auth)
{
    g_store = store;
    g_auth = auth;
}

PosterActionsController::PosterActionsController(QObject *parent)
    : PosterActionsController(g_store ? *g_store : InteractionsStore::instance(),
                              g_auth ? *g_auth : AuthService::instance(), parent)
{
}

PosterActionsController::PosterActionsController(InteractionsStore &store, AuthService &auth, QObject *parent)
    : QObject(parent), m_store(store), m_auth(auth)
{
    connect(&m_store, &InteractionsStore::changed, this, &PosterActionsController::marksChanged);
}

void PosterActionsController::setContentId(qint64 id)
{
    if (m_contentId == id)
        return;
    m_contentId = id;
    emit contentChanged();
    // The marks depend on the id too, so a new id must make both of them be read again.
    emit marksChanged();
}

void PosterActionsController::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    m_view = view;
    emit viewChanged();
}

bool PosterActionsController::inList() const
{
    // An id of 0, the default, has no marks and the store is not asked.
    return m_contentId > 0 && m_store.has(Interaction::watchlist, m_contentId);
}

bool PosterActionsController::watched() const
{
    return m_contentId > 0 && m_store.has(Interaction::watched, m_contentId);
}

bool PosterActionsController::isSeries() const
{
    // The match is exact: "MOVIE" and an empty type give false, any other text gives true.
    const QString type = m_contentType.isEmpty() ? QStringLiteral("MOVIE") : m_contentType;
    return type != u"MOVIE";
}

void PosterActionsController::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void PosterActionsController::play()
{
    if (m_busy || m_contentId <= 0)
        return;
    // Busy must be set before the call below: a QCoro task runs at once up to its first wait, and
    // with an empty slot it has already cleared busy when it returns.
    setBusy(true);
    runInBackground(runPlay(), lcWidgets, "play not started");
}

QCoro::Task<void> PosterActionsController::runPlay()
{
    QPointer<PosterActionsController> self(this);
    // This launch's own gate: its settling or its end clears busy, whichever comes first, and a
    // launch that ends after a newer one started leaves the newer one's busy alone.
    QPointer<SettleLatch> latch = new SettleLatch(this);
    connect(latch, &SettleLatch::opened, this, [this] { setBusy(false); });
    if (auto start = PosterActionSlots::startStream().handler()) {
        auto settled = [latch] {
            if (latch)
                latch->open();
        };
        try {
            co_await start(m_view, m_contentId, m_posterUrl, m_title, settled);
        } catch (...) {
            // The launcher reports its own failures to the viewer.
        }
    }
    if (self && latch) {
        // Covers an empty slot, a launch that threw and one that never reported settling; without
        // it busy would stay set.
        latch->open();
        latch->deleteLater();
    }
}

void PosterActionsController::toggleWatchlist()
{
    runInBackground(runToggle(Interaction::watchlist), lcWidgets, "watchlist not toggled");
}

void PosterActionsController::toggleWatched()
{
    runInBackground(runToggle(Interaction::watched), lcWidgets, "watched mark not toggled");
}

QCoro::Task<void> PosterActionsController::runToggle(Interaction kind)
{
    if (m_contentId <= 0)
        co_return;
    if (!m_auth.isSignedIn()) {
        // The watched button shows the same words as the watchlist.
        showAppSnackBar(m_view, {QStringLiteral("Sign in first"), QStringLiteral("Your watchlist lives with your account."),
                                 AppSnackKind::Info, {}});
        co_return;
    }
    QPointer<PosterActionsController> self(this);
    // Keeps the view of the press, so a view set during the wait doesn't receive this message.
    QPointer<QQuickItem> view = m_view;
    bool failed = false;
    try {
        co_await m_store.toggle(kind, m_contentId);
    } catch (...) {
        failed = true;
    }
    if (failed && self && view) {
        showAppSnackBar(view, {QStringLiteral("That didn't save"), QStringLiteral("Check your connection and try again."),
                               AppSnackKind::Error, {}});
    }
}

void PosterActionsController::openDownloadSheet()
{
    if (m_contentId <= 0)
        return;
    auto open = PosterActionSlots::showDownloadSheet().handler();
    if (!open)
        return;
    // The task is a parameter, not a capture, because the coroutine frame keeps parameters while
    // the temporary lambda dies at the end of the statement.
    [](QCoro::Task<void> task) -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (...) {
        }
    }(open(m_view, m_contentId, isSeries(), m_posterUrl, m_runtime, m_title));
}

#include "moc_poster_actions_controller.cpp"
