#include "app/startup.h"

#include "app/media_kit_init_error.h"
#include "core/images/app_image_cache.h"
#include "core/images/image_memory_cache.h"
#include "core/platform/mac_window.h"
#include "core/platform/platform_reports.h"
#include "core/session/auth_service.h"
#include "core/session/continue_watching.h"
#include "core/session/interactions_store.h"
#include "core/session/playback_progress_sync.h"
#include "core/stream/premium_status.h"
#include "core/telemetry/error_box.h"
#include "core/telemetry/startup_watchdog.h"
#include "core/update/update_check.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "features/circle/circle_unread.h"
#include "features/content/content_detail_controller.h"
#include "features/download/download_count.h"
#include "features/download/download_manager.h"
#include "features/download/engine/download_log.h"
#include "features/download/sheet/download_sheet.h"
#include "features/home/home_loaders.h"
#include "features/home/title_opener.h"
#include "features/player/media_engine.h"
#include "features/player/player_entry_points.h"
#include "features/player/player_render_prefs.h"
#include "features/player/resume_cache_store.h"
#include "features/profile/user_profile_opener.h"

#include <QQmlComponent>
#include <QThreadPool>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <memory>
#include <utility>

namespace {

// Start-up stages the watchdog reports with a missing first frame.
constexpr char kStageRunApp[] = "runapp";

// Nothing to ask on this platform; kept so the job's steps stay in their order.
QCoro::Task<void> askForNotifications()
{
    co_return;
}

void refreshForSignedInUser()
{
    runInBackground(PremiumStatus::instance().refresh(), lcPremium, "premium status not refreshed");
    runInBackground(CircleUnread::instance().refresh(), lcCircle, "circle unread count not refreshed");
}

// The home answer goes out as soon as the stored session's cookies are read, in the same state the
// page's own request would find them, while the rest of the launch work and the root view go on.
QCoro::Task<void> restoreSessionThenWarmHome()
{
    co_await AuthService::instance().restore();
    HomeLoaders::warmHome();
}

} // namespace

void Startup::armErrorBox()
{
    static bool armed = false;
    if (armed)
        return;
    armed = true;
    // Before anything else can fail, so every later failure is reported, with the signed-in
    // user, and with what the platform layer files (the web-view probe, the chooser guard).
    ErrorBox::init();
    ErrorBox::setUserIdSource([]() -> std::optional<QString> {
        const auto &user = AuthService::instance().user();
        return user ? std::optional<QString>(user->id) : std::nullopt;
    });
    setPlatformErrorReporter([](const QString &error, const QString &context, int severity) {
        ErrorBox::record(error, context, severity);
    });
}

Startup::Startup(QObject *parent) : Startup(Options{}, parent) {}

Startup::Startup(Options options, QObject *parent) : QObject(parent), m_options(std::move(options))
{
    if (!m_options.prepareDownloads)
        m_options.prepareDownloads = [] { return DownloadManager::instance().ensureReady(); };
    if (!m_options.initMediaEngine)
        m_options.initMediaEngine = [] { MediaEngine::initialise(); };
}

Startup::~Startup() = default;

StartupWatchdog &Startup::watchdog() const
{
    return m_options.watchdog ? *m_options.watchdog : StartupWatchdog::instance();
}

void Startup::prepareRootView()
{
    if (std::exchange(m_rootViewPrepared, true))
        return;
    // The root view's types compile on the engine's loader thread while the launch work runs; the
    // view itself is created only after that work, where load() finds them compiled. The engine
    // owns the component: it goes with the engine should this object die meanwhile.
    m_preparedRootView = new QQmlComponent(&m_engine, m_options.rootView, QQmlComponent::Asynchronous, &m_engine);
}

QCoro::Task<bool> Startup::run()
{
    if (m_started)
        co_return false;
    m_started = true;
    QPointer<Startup> self(this);

    // main arms the box before its own first steps; a start-up run on its own does it here.
    armErrorBox();
    // From here on a missing first frame is reported after 10 s.
    StartupWatchdog::arm();
    MacWindow::instance().addWillCloseListener([] { ErrorBox::flushToDiskNow(); });
    ImageMemoryCache::instance().setBudget(kDecodedImageBudget);
    AppImageCache::installAsDefault(m_engine);

    // The sign-in service's restore starts the daily update check.
    UpdateCheck::installLaunchCheck(UpdateCheck::instance());
    // What the shared controls call into the features through.
    installPlayerEntryPoints();
    // The detail page warms a film's release files through the player.
    static const char detailWarmth = 0;
    ContentDetailController::prefetchStreamCatalogue().set(&warmStreamCatalogue, &detailWarmth);
    installDownloadEntryPoints();
    installHomeEntryPoints();
    installProfileEntryPoints();
    prepareRootView();
    std::vector<QCoro::Task<void>> launchWork;
    launchWork.push_back(m_options.prepareDownloads());
    launchWork.push_back(restoreSessionThenWarmHome());
    launchWork.push_back(ContinueWatching::instance().load());
    // At most 5 s; what outruns the bound finishes behind the first frame.
    auto bounded = watchdog().boundWork(std::move(launchWork));
    co_await bounded;
    if (!self)
        co_return false;
    watchdog().setCurrentStage(QString::fromLatin1(kStageRunApp));

    PlaybackProgressSync::instance().start();
    runInBackground(InteractionsStore::instance().load(), lcSession, "interactions not loaded");
    runInBackground(PlayerRenderPrefs::instance().load(), lcPlayer, "render preferences not loaded");

    followSignedInUser();

    if (m_options.beforeRootView)
        m_options.beforeRootView();
    // There are no system bars to style on the desktop; the window's own colour is the theme's.
    m_engine.load(m_options.rootView);
    const QList<QObject *> roots = m_engine.rootObjects();
    delete m_preparedRootView;
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!m_window)
        co_return false;
    MacWindow::instance().attach(m_window);
    watchFirstFrame();
    emit rootViewRunning();
    co_return true;
}

void Startup::followSignedInUser()
{
    // The check and the registration happen in one step, so no change of user falls between them.
    AuthService &auth = AuthService::instance();
    if (auth.isSignedIn())
        refreshForSignedInUser();
    QObject::connect(&auth, &AuthService::changed, &auth, [&auth] {
        if (auth.isSignedIn()) {
            refreshForSignedInUser();
        } else {
            PremiumStatus::instance().clear();
            CircleUnread::instance().clear();
        }
    });
}

void Startup::watchFirstFrame()
{
    // Emitted on the render thread; queued here. Later frames find the job taken.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(
        m_window, &QQuickWindow::frameSwapped, this,
        [this, connection] {
            disconnect(*connection);
            if (m_firstFrameSeen)
                return;
            m_firstFrameSeen = true;
            runInBackground(firstFrameJob(), lcStartup, "first-frame job not finished");
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> Startup::firstFrameJob()
{
    QPointer<Startup> self(this);
    try {
        m_options.initMediaEngine();
    } catch (const std::exception &e) {
        MediaKitInitError::instance().set(QString::fromUtf8(e.what()));
    } catch (...) {
        MediaKitInitError::instance().set(QStringLiteral("the media engine failed to start"));
    }
    co_await askForNotifications();
    runInBackground(DownloadCount::instance().refresh(), lcDownload, "download count not refreshed");
    AppImageCache::sweepLegacyCache();
    runInBackground(ResumeCacheStore::instance().sweep(), lcPlayer, "resume cache not swept");
    if (!self)
        co_return;
#ifdef __GLIBC__
    // What the start-up built and let go of (the types' compilation, the answers' parsing, the
    // pictures' decoding) stays with the allocator, in the pages of several threads' arenas;
    // they go back to the system once the window is up. Off the GUI thread: it walks every arena.
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
    m_firstFrameJobDone = true;
    emit firstFrameJobFinished();
}

#include "moc_startup.cpp"
