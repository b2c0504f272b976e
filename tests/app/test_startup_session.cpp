// A launch with a stored session whose check is slow, and with faults on the way: the download
// preparation fails and the media engine cannot start. The program starts all the same, and the
// Premium status follows the user once the check answers.

#include "startup_rig.h"

#include "app/media_kit_init_error.h"
#include "app/startup.h"
#include "core/api/cookie_jar.h"
#include "core/session/auth_service.h"
#include "core/stream/premium_status.h"
#include "core/telemetry/startup_watchdog.h"
#include "features/circle/circle_unread.h"
#include "features/download/download_count.h"
#include "features/download/download_manager.h"
#include "features/player/media_engine.h"
#include "features/player/resume_cache_store.h"
#include "core/navigation/app_keys.h"

#include "support/log_capture.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QGuiApplication>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

namespace {

// Both paths are spelled as the service logs them, with the /svc prefix; hold, release, count and
// indexOf below must all be given that form.
constexpr char kSessionPath[] = "/svc/api/auth/get-session";
constexpr char kPremiumPath[] = "/svc/api/premium/download/status";

// A session the service knows, signed in elsewhere than through the program.
std::optional<QNetworkCookie> signInOverHttp(StandIn &service)
{
    // This manager is separate from the program's own network code, so the cookie reaches the
    // program only when the test hands it to CookieJar. The reply is the manager's child and goes
    // with it on the early return too.
    QNetworkAccessManager network;
    QNetworkRequest request(service.url(QStringLiteral("/svc/api/auth/sign-in/email")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = network.post(request, R"({"email":"ben@quintaro.test","password":"ben-pass-2"})");
    // The spy can be attached after the post because finished is emitted from the event loop,
    // which first runs in wait().
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!finished.wait(10'000))
        return std::nullopt;
    reply->deleteLater();
    for (const QNetworkCookie &cookie : reply->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>())
        if (cookie.name() == "quintaro.session_token")
            return cookie;
    return std::nullopt;
}

// Position of the first request with exactly this path, or -1 when there is none.
int indexOf(const QList<StandIn::Request> &log, const QString &path)
{
    for (int i = 0; i < log.size(); ++i)
        if (log.at(i).path == path)
            return i;
    return -1;
}

} // namespace

// One launch, followed from a held session check to a signed-in user. The steps share the
// process-wide singletons, so they sit in one test function and their order matters.
class TestStartupSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<LogCapture> m_log;
    std::unique_ptr<Startup> m_startup;

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        // Capturing starts before Startup exists, so lines logged during the launch can be looked
        // up afterwards.
        m_log = std::make_unique<LogCapture>();
    }

    void cleanupTestCase()
    {
        QCoro::waitFor(AuthService::instance().signOut());
    }

    void aSlowSessionCheckAndFailingPartsDoNotStopTheLaunch()
    {
        const auto cookie = signInOverHttp(*m_service);
        QVERIFY(cookie);
        QVERIFY(QCoro::waitFor(CookieJar::instance().adopt(QString::fromLatin1(cookie->name()),
                                                            QString::fromLatin1(cookie->value()))));
        QCoro::waitFor(CookieJar::instance().flush());
        // The hold comes after the HTTP sign-in and before run(), so the launch's own check is the
        // request that waits. Held later, the check could be answered before the restoring state
        // is looked at.
        m_service->hold(QString::fromLatin1(kSessionPath));

        Startup::Options options;
        // The unreachable co_return makes this lambda a coroutine: the exception is stored in the
        // task and surfaces where the task is awaited. Without it the lambda would be a plain
        // function that throws at the call itself.
        options.prepareDownloads = []() -> QCoro::Task<void> {
            throw std::runtime_error("the download engine did not start");
            co_return;
        };
        options.initMediaEngine = [] { throw MediaEngine::Error("libmpv is not there"); };
        m_startup = std::make_unique<Startup>(options);
        addImportPaths(*m_startup);
        // Attached before run(), so a first-frame job that finishes while run() is still being
        // awaited is counted as well.
        QSignalSpy frameJob(m_startup.get(), &Startup::firstFrameJobFinished);

        QVERIFY(QCoro::waitFor(m_startup->run()));
        QVERIFY(m_log->contains(QStringLiteral("[startup] launch work failed: ")));
        QVERIFY(m_log->contains(QStringLiteral("the download engine did not start")));
        QCOMPARE(StartupWatchdog::stage(), std::optional<QString>(QStringLiteral("runapp")));
        QVERIFY(m_startup->window());

        // The root view runs with no user while the session check is out.
        QVERIFY(AuthService::instance().isRestoring());
        QVERIFY(!AuthService::instance().isSignedIn());
        // The values below are read once without retrying, so this wait has to come first; the
        // media engine's error text and the two counters belong to work done by then.
        QTRY_COMPARE(frameJob.count(), 1);
        QCOMPARE(MediaKitInitError::instance().value(), std::optional<QString>(QStringLiteral("libmpv is not there")));
        QCOMPARE(DownloadCount::instance().refreshes(), 1);
        QCOMPARE(ResumeCacheStore::sweeps(), 1);
        // With the check unanswered there is no user, so neither request may have gone out. These
        // zeros also show that the later Premium and unread requests were caused by the answer.
        QCOMPARE(m_service->count(QString::fromLatin1(kPremiumPath)), 0);
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/social/unread")), 0);
        saveFrame(m_startup->window(), QStringLiteral("startup_restoring"));

        // The answer brings the user; the listener refreshes the Premium status after it.
        QCOMPARE(m_service->release(QString::fromLatin1(kSessionPath)), 1);
        QTRY_VERIFY(AuthService::instance().isSignedIn());
        QTRY_VERIFY(PremiumStatus::instance().known());
        QVERIFY(!PremiumStatus::instance().premium());
        QTRY_COMPARE(m_service->count(QStringLiteral("/svc/api/social/unread")), 1);
        const QList<StandIn::Request> log = m_service->log(QStringLiteral("/svc/api/"));
        const int session = indexOf(log, QString::fromLatin1(kSessionPath));
        const int premium = indexOf(log, QString::fromLatin1(kPremiumPath));
        // The log has the session check at the time it arrived, not when it was answered. The
        // first half is needed because a missing check gives -1, and a Premium request at index 3
        // would pass 3 > -1.
        QVERIFY(session >= 0 && premium > session);
        saveFrame(m_startup->window(), QStringLiteral("startup_signed_in"));
    }
};

QUINTARO_TEST_ENTRY(argc, argv)
{
    // The scratch home is set before the application object and Startup exist, so nothing they
    // store lands in the real user's folders.
    useScratchHome();
    QGuiApplication app(argc, argv);
    setUpLikeTheProgram();
    TestStartupSession test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_startup_session.moc"
