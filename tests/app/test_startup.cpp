// A cold launch without a stored session: the order of the start-up steps, the 5 s bound on the
// launch work (held here by the stand-in), the first frame and its job, the launch link, a second
// launch forwarding its link, and the Premium status and circles counter following later
// sign-ins and sign-outs.

#include "startup_rig.h"

#include "support/client_rig.h"

#include "app/media_kit_init_error.h"
#include "app/startup.h"
#include "core/api/api_client.h"
#include "core/api/cookie_jar.h"
#include "core/deep_link/link_channel.h"
#include "core/images/image_memory_cache.h"
#include "core/session/auth_service.h"
#include "core/session/continue_watching.h"
#include "core/stream/premium_status.h"
#include "core/telemetry/error_box.h"
#include "core/telemetry/scheduler.h"
#include "core/telemetry/startup_watchdog.h"
#include "features/circle/circle_unread.h"
#include "features/download/download_count.h"
#include "features/download/download_manager.h"
#include "features/player/media_engine.h"
#include "features/player/player_render_prefs.h"
#include "features/player/resume_cache_store.h"
#include "core/navigation/app_keys.h"

#include "support/log_capture.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr char kHeldPath[] = "/svc/api/health";
constexpr char kTimeoutLine[] =
    "[startup] launch work outran 5s; painting now and letting it finish behind the first frame";

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<LogCapture> m_log;
    TestClock m_clock;
    ManualScheduler m_scheduler{m_clock};
    std::unique_ptr<StartupWatchdog> m_watchdog;
    std::unique_ptr<Startup> m_startup;
    bool m_downloadsReady = false;

    QCoro::Task<void> heldDownloadPreparation()
    {
        // Stands in for a download engine whose preparation hangs on the disk or the network.
        co_await ApiClient::instance().getJson(QStringLiteral("/api/health"));
        m_downloadsReady = true;
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        m_log = std::make_unique<LogCapture>();
        // A launch with no stored session.
        QCoro::waitFor(CookieJar::instance().clear());
        QCoro::waitFor(CookieJar::instance().flush());
    }

    void cleanupTestCase()
    {
        QCoro::waitFor(AuthService::instance().signOut());
    }

    void stepsRunInOrderAndTheFirstFrameDoesNotWaitForTheLaunchWork()
    {
        m_service->hold(QString::fromLatin1(kHeldPath));
        // The program was started with a link to a title.
        QVERIFY(LinkChannel::instance().claimInstance(QStringLiteral("https://quintaro.app/content/42")));

        Startup::Options options;
        m_watchdog = std::make_unique<StartupWatchdog>(StartupWatchdog::Options{
            .scheduler = &m_scheduler, .faults = nullptr, .flushToDisk = [] {}, .surface = QStringLiteral("linux")});
        options.watchdog = m_watchdog.get();
        options.prepareDownloads = [this] { return heldDownloadPreparation(); };
        m_startup = std::make_unique<Startup>(options);
        addImportPaths(*m_startup);
        QSignalSpy frameJob(m_startup.get(), &Startup::firstFrameJobFinished);

        auto running = m_startup->run();

        // The error box, the watchdog and the image cache are set up; the launch work is under way
        // and bounded.
        QVERIFY(ErrorBox::current());
        QVERIFY(StartupWatchdog::instance().isArmed());
        QCOMPARE(ImageMemoryCache::instance().budget(), qint64(67'108'864));
        QVERIFY(m_startup->engine().imageProvider(QStringLiteral("net")));
        QCOMPARE(m_watchdog->currentStage(), std::optional<QString>(QStringLiteral("prewarm")));
        QTRY_COMPARE(m_service->count(QString::fromLatin1(kHeldPath)), 1);
        QTRY_VERIFY(ContinueWatching::instance().isLoaded());
        QTRY_VERIFY(!AuthService::instance().isRestoring()); // no stored cookies: no session check
        // The restore started the daily update check.
        QTRY_COMPARE(m_service->count(QStringLiteral("/app/version.json")), 1);
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/auth/get-session")), 0);

        // Nothing of what follows the launch work (the player's preferences, the progress sync, the
        // window) starts before the bound is over, also once the program's client has answered a
        // later request.
        // (The health route is the one held here, so the later request goes elsewhere.)
        QVERIFY(syncRequests(ApiClient::instance(), QStringLiteral("/api/home/genres")));
        QCOMPARE(m_watchdog->currentStage(), std::optional<QString>(QStringLiteral("prewarm")));
        QVERIFY(!PlayerRenderPrefs::instance().loadStarted());
        QVERIFY(!ContinueWatching::instance().onReport);
        QVERIFY(!m_startup->window());
        QVERIFY(!m_log->contains(QString::fromLatin1(kTimeoutLine)));

        m_scheduler.advance(StartupWatchdog::kLaunchBoundMs);
        QVERIFY(m_log->contains(QString::fromLatin1(kTimeoutLine)));
        QTRY_COMPARE(m_watchdog->currentStage(), std::optional<QString>(QStringLiteral("runapp")));
        QVERIFY(PlayerRenderPrefs::instance().loadStarted());
        QVERIFY(bool(ContinueWatching::instance().onReport)); // the progress sync started
        QVERIFY(m_startup->window());
        QVERIFY(QCoro::waitFor(std::move(running)));

        // The first frame and its job, while the download preparation still hangs.
        QTRY_COMPARE(frameJob.count(), 1);
        QCOMPARE(m_startup->window()->rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
        QVERIFY(!m_downloadsReady);
        QVERIFY(!MediaKitInitError::instance().value());
        QVERIFY(MediaEngine::isInitialised());
        QCOMPARE(DownloadCount::instance().refreshes(), 1);
        QCOMPARE(ResumeCacheStore::sweeps(), 1);
        // Nobody was signed in when the window came up: the Premium status and circles counter
        // were left alone.
        QVERIFY(!PremiumStatus::instance().known());
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/social/unread")), 0);
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/premium/download/status")), 0);

        // The launch work finishes behind the first frame.
        QCOMPARE(m_service->release(QString::fromLatin1(kHeldPath)), 1);
        QTRY_VERIFY(m_downloadsReady);
    }

    void theLaunchLinkOpensItsTitleOverTheShell()
    {
        Navigator *root = AppKeys::appNavigator();
        QVERIFY(root);
        QVERIFY(AppKeys::appRootOverlay());
        QTRY_COMPARE(root->depth(), 2);
        QCOMPARE(topContentId(root), 42.0);
        saveFrame(m_startup->window(), QStringLiteral("startup_launch_link"));
    }

    void aSecondLaunchHandsItsLinkOverAndLeaves()
    {
        Navigator *root = AppKeys::appNavigator();
        QProcess second;
        second.start(QStringLiteral(QUINTARO_APP_BINARY), {QStringLiteral("https://www.quintaro.app/content/7")});
        QVERIFY(second.waitForFinished(15'000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // The title of 42 lay over the shell: it closes, and 7 opens after the window settled.
        QTRY_COMPARE(topContentId(root), 7.0);
        QCOMPARE(root->depth(), 2);
    }

    // Everything the program and Qt write is the viewer's alone: a launch in a fresh home leaves
    // no file or folder that another account could read, whatever the launching shell's mask.
    void aLaunchWritesNothingOthersCanRead()
    {
        QTemporaryDir home;
        const QStringList roots{home.filePath(QStringLiteral("data")), home.filePath(QStringLiteral("cache")),
                                home.filePath(QStringLiteral("config")), home.filePath(QStringLiteral("share")),
                                home.filePath(QStringLiteral("runtime"))};
        for (const QString &root : roots)
            QVERIFY(QDir().mkpath(root));
        QVERIFY(QFile::setPermissions(roots.last(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUINTARO_DATA_DIR"), roots[0]);
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), roots[1]);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), roots[2]);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), roots[3]);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), roots[4]); // an instance of its own
        environment.insert(QStringLiteral("QUINTARO_KEYCHAIN_SERVICE"), QStringLiteral("quintaro-test-private-modes"));
        m_service->reset();
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(QUINTARO_APP_BINARY));
        QVERIFY(program.waitForStarted(10'000));
        // Up and talking to the service, with its preferences written.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(roots[0] + QStringLiteral("/support/preferences.sqlite"))
                                     && !m_service->log(QStringLiteral("/svc/api/")).isEmpty(),
                                 60'000);
        // And its image cache written (the home page's pictures).
        const auto cachedFiles = [&roots] {
            QDirIterator it(roots[0] + QStringLiteral("/cache"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            int files = 0;
            while (it.hasNext()) {
                it.next();
                ++files;
            }
            return files;
        };
        QTRY_VERIFY_WITH_TIMEOUT(cachedFiles() >= 2, 60'000);
        program.terminate();
        if (!program.waitForFinished(10'000)) {
            program.kill();
            program.waitForFinished(5'000);
        }

        QStringList open;
        int seen = 0;
        for (const QString &root : roots) {
            QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QFileInfo info(path);
                if (info.isSymLink())
                    continue;
                ++seen;
                const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                                  | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
                if (info.permissions() & others)
                    open << path.mid(home.path().size());
            }
        }
        QVERIFY(seen > 0);
        QVERIFY2(open.isEmpty(), qPrintable(open.join(QStringLiteral(", "))));
    }

    void premiumAndCirclesFollowTheSignedInUser()
    {
        const QString unreadPath = QStringLiteral("/svc/api/social/unread");
        const int refreshes = m_service->count(unreadPath);
        QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password)));
        QTRY_VERIFY(PremiumStatus::instance().known());
        QVERIFY(PremiumStatus::instance().premium());
        QVERIFY(m_service->count(QStringLiteral("/svc/api/premium/download/status")) >= 1);
        QTRY_VERIFY(m_service->count(unreadPath) > refreshes);
        QTRY_COMPARE(CircleUnread::instance().count(), 5);

        QCoro::waitFor(AuthService::instance().signOut());
        QTRY_VERIFY(!PremiumStatus::instance().known());
        QCOMPARE(CircleUnread::instance().count(), 0);

        // The next user sees their own count, not the last one's.
        QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(kBen.email), QString::fromLatin1(kBen.password)));
        QTRY_COMPARE(CircleUnread::instance().count(), 6);
        QCoro::waitFor(AuthService::instance().signOut());
        QCOMPARE(CircleUnread::instance().count(), 0);
    }
};

QUINTARO_TEST_ENTRY(argc, argv)
{
    useScratchHome();
    QGuiApplication app(argc, argv);
    setUpLikeTheProgram();
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_startup.moc"
