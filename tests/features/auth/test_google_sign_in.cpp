// Google sign-in through the browser: the probe, the loopback listener and what it refuses,
// the adoption of the session that comes back, and every way the road can end.

#include "sign_in_rig.h"

#include "features/auth/loopback_peer.h"
#include "features/auth/sign_in_page.h"

#include "support/log_capture.h"
#include "support/test_main.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <unistd.h>

using Answer = StandIn::Answer;

namespace {

constexpr char kProbePath[] = "/svc/api/auth-helper/mobile-callback";
constexpr char kStartPath[] = "/svc/api/auth-helper/desktop-google-start";

const QString kNoPort = QStringLiteral("Could not open a local port to finish sign-in. Close other apps and try "
                                       "again, or sign in with your email and password.");
const QString kNoBrowser = QStringLiteral("Couldn't open your browser to finish sign-in. Try again, or sign in "
                                          "with your email and password.");
const QString kNoReturn = QStringLiteral("Sign-in didn't come back from the browser. Try again, or sign in with "
                                         "your email and password.");
const QString kNoSession = QStringLiteral("Google signed you in but the session didn't come through. Try again.");
const QString kNotUnderstood = QStringLiteral("Sign-in came back in a form this app did not understand.");
const QString kUnusable = QStringLiteral("Sign-in came back with a session this app could not use.");
const QString kNotAccepted = QStringLiteral("That session was not accepted. Try again.");

class RefusingOpener final : public UrlOpener
{
public:
    bool openExternal(const QUrl &) override { return false; }
};

QByteArray get(const QByteArray &target, quint16 port, const QByteArray &extraHeaders = {})
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n" + extraHeaders
        + "\r\n";
}

bool anyLineHolds(const LogCapture &log, const QByteArray &secret)
{
    for (const QString &line : log.lines())
        if (line.contains(QString::fromUtf8(secret)))
            return true;
    return false;
}

} // namespace

class TestGoogleSignIn : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandIn> m_service;

    std::unique_ptr<SignInRig> rig(QList<quint16> ports = SignInRig::freePorts(3))
    {
        auto made = std::make_unique<SignInRig>(m_service->origin(), std::move(ports));
        made->acceptReturnsAt(*m_service);
        return made;
    }
    void scriptGoogle(const Json &outcome) { m_service->control("POST", QStringLiteral("/__control/auth-helper/google"), outcome); }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    void init() { m_service->reset(); }

    void probeSaysAvailable_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("location"); // "-" for none
        QTest::addColumn<bool>("available");
        QTest::newRow("200") << 200 << "-" << true;
        QTest::newRow("204") << 204 << "-" << true;
        QTest::newRow("299") << 299 << "-" << true;
        QTest::newRow("302 to the app's scheme") << 302 << "kvora://auth-callback?probe=1" << true;
        QTest::newRow("302 to https") << 302 << "https://quintaro.app/login" << false;
        QTest::newRow("302 without a location") << 302 << "-" << false;
        QTest::newRow("302 to no address") << 302 << "::" << false;
        QTest::newRow("400") << 400 << "-" << true;
        QTest::newRow("401") << 401 << "-" << true;
        QTest::newRow("403") << 403 << "-" << false;
        QTest::newRow("404") << 404 << "-" << false;
        QTest::newRow("500") << 500 << "-" << false;
        QTest::newRow("100") << 100 << "-" << false;
    }
    void probeSaysAvailable()
    {
        QFETCH(int, status);
        QFETCH(QString, location);
        QFETCH(bool, available);
        const std::optional<QString> given = location == QLatin1String("-") ? std::nullopt : std::optional(location);
        QCOMPARE(GoogleSignIn::probeSaysAvailable(status, given), available);
    }

    void probeAsksTheService_data()
    {
        QTest::addColumn<int>("status"); // 0: the stand-in's own answer
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<bool>("available");
        QTest::newRow("the stand-in's redirect") << 0 << QByteArray() << true;
        QTest::newRow("302 kvora") << 302 << QByteArray("kvora://auth-callback?probe=1") << true;
        QTest::newRow("302 https") << 302 << QByteArray("https://quintaro.app/") << false;
        QTest::newRow("200") << 200 << QByteArray() << true;
        QTest::newRow("401") << 401 << QByteArray() << true;
        QTest::newRow("404") << 404 << QByteArray() << false;
        QTest::newRow("503") << 503 << QByteArray() << false;
    }
    void probeAsksTheService()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, location);
        QFETCH(bool, available);
        if (status) {
            Answer answer{.status = status};
            if (!location.isEmpty())
                answer.headers = {{"Location", location}};
            m_service->script(QString::fromLatin1(kProbePath), {answer});
        }
        auto r = rig();
        // Signed in: the probe still goes without the session.
        QVERIFY(settle(finished(r->auth.signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password)))).ok());
        QCOMPARE(settle(r->google->browserFallbackAvailable()).value, std::optional(available));

        const auto probes = m_service->log(QString::fromLatin1(kProbePath));
        QCOMPARE(probes.size(), 1);
        QCOMPARE(probes[0].query, QByteArray("probe=1"));
        QCOMPARE(probes[0].header("user-agent"), QByteArray(ApiClient::userAgent));
        QCOMPARE(probes[0].header("cookie"), QByteArray());
    }

    void probeFailuresSayUnavailable()
    {
        // Nobody listening.
        {
            auto r = std::make_unique<SignInRig>(closedOrigin());
            LogCapture log;
            QCOMPARE(settle(r->google->browserFallbackAvailable()).value, std::optional(false));
            QVERIFY(log.contains(QStringLiteral("[google] no browser fallback: ")));
        }
        // An answer that does not come within 6 s of the request (on the test clock).
        {
            auto r = rig();
            m_service->hold(QString::fromLatin1(kProbePath));
            LogCapture log;
            auto task = r->google->browserFallbackAvailable();
            QTRY_COMPARE(m_service->count(QString::fromLatin1(kProbePath)), 1);
            r->scheduler.advance(5'999);
            QTest::qWait(50);
            QVERIFY(!log.contains(QStringLiteral("timeout")));
            r->scheduler.advance(1);
            QCOMPARE(settle(std::move(task)).value, std::optional(false));
            QVERIFY(log.contains(QStringLiteral("[google] no browser fallback: timeout")));
            m_service->release(QString::fromLatin1(kProbePath));
        }
    }

    void runWithoutTheBrowserRoad()
    {
        m_service->script(QString::fromLatin1(kProbePath), {Answer{.status = 404}});
        auto r = rig();
        const auto result = settle(r->google->run());
        QVERIFY(result.ok());
        QCOMPARE(result.value->failure, std::optional(GoogleSignInFailure::failed));
        QCOMPARE(result.value->message,
                 QStringLiteral("Google sign-in couldn't finish on this device. Use your email and password — or "
                                "create one at quintaro.app."));
        QVERIFY(r->browser.opened.isEmpty());
    }

    void browserRoadEndToEnd()
    {
        auto r = rig(SignInRig::programPorts()); // the one run on the program's own ports
        LogCapture log;
        const auto result = settle(r->google->run());
        QVERIFY(result.ok());
        QVERIFY2(result.value->ok(), qPrintable(result.value->message));
        QVERIFY(r->auth.user());
        QCOMPARE(r->auth.user()->id, QStringLiteral("u-ada"));
        const QByteArray value = r->sessionValue();
        QVERIFY(!value.isEmpty());

        // The browser is opened at the listener's own start address (nothing secret on its
        // command line), which sends it on to the service's start page, returning to the first
        // port on another path of 128 random bits.
        QCOMPARE(r->browser.opened.size(), 1);
        const QUrl start = r->browser.opened.first();
        QCOMPARE(start.host(), QStringLiteral("127.0.0.1"));
        // The first of the program's ports that was free: these lie in the range the system also
        // hands out to outgoing connections, so the first one is now and then taken.
        QVERIFY2(SignInRig::programPorts().contains(quint16(start.port())), qPrintable(QString::number(start.port())));
        QVERIFY(!start.hasQuery());
        QVERIFY2(QRegularExpression(QStringLiteral("^/[0-9a-f]{32}$")).match(start.path()).hasMatch(),
                 qPrintable(start.path()));
        QCOMPARE(r->browser.serviceStart.toString(QUrl::RemoveQuery),
                 m_service->apiBase() + QStringLiteral("/api/auth-helper/desktop-google-start"));
        const QUrl back = r->browser.returnAddress();
        QVERIFY(back.path() != start.path());
        QCOMPARE(back.scheme(), QStringLiteral("http"));
        QCOMPARE(back.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(back.port(), start.port()); // back to the same listener
        QVERIFY2(QRegularExpression(QStringLiteral("^/[0-9a-f]{32}$")).match(back.path()).hasMatch(),
                 qPrintable(back.path()));

        // What the browser showed, and what it keeps of the address that carried the session.
        QTRY_VERIFY(r->browser.loaded);
        QCOMPARE(r->browser.status, 200);
        QCOMPARE(r->browser.contentType, QByteArray("text/html; charset=utf-8"));
        QVERIFY(r->browser.body.contains("You're signed in"));
        QVERIFY(r->browser.body.contains("<title>Signed in · Quintaro</title>"));
        QVERIFY(r->browser.body.contains("history.replaceState(null, \"\", \"/\")"));
        QVERIFY(!r->browser.body.contains(value));
        QCOMPARE(r->browser.finalUrl.path(), back.path());

        QVERIFY(!anyLineHolds(log, value));
        QVERIFY(portIsFree(quint16(start.port())));
        // A second run gets a state of its own.
        settle(r->auth.signOut());
        QVERIFY(settle(r->google->run()).value->ok());
        QCOMPARE(r->browser.opened.size(), 2);
        QVERIFY(r->browser.returnAddress().path() != back.path());
    }

    void forgedCallbacksAreRefused()
    {
        auto r = rig();
        r->browser.follow = false;
        LogCapture log;
        auto task = r->google->run();
        QTRY_COMPARE(r->browser.opened.size(), 1);
        r->browser.takeStart();
        const QUrl back = r->browser.returnAddress();
        const quint16 port = quint16(back.port());
        const QByteArray state = back.path().toLatin1();
        const QByteArray session = "?name=quintaro.session_token&value=forged-value";

        QCOMPARE(statusOf(rawRequest(port, get("/" + session, port))), 204);
        QCOMPARE(statusOf(rawRequest(port, get("/0123456789abcdef0123456789abcdef" + session, port))), 204);
        QCOMPARE(statusOf(rawRequest(port, "GET " + state + session + " HTTP/1.1\r\nHost: evil.test:"
                                               + QByteArray::number(port) + "\r\n\r\n")),
                 400);
        QCOMPARE(statusOf(rawRequest(port, "GET " + state + session + " HTTP/1.1\r\nHost: localhost:"
                                               + QByteArray::number(port) + "\r\n\r\n")),
                 400);
        QCOMPARE(statusOf(rawRequest(port, "GET " + state + session + " HTTP/1.1\r\n\r\n")), 400);
        QCOMPARE(statusOf(rawRequest(port, get(state + session, port, "Host: evil.test\r\n"))), 400);
        const QByteArray posted = rawRequest(port, "POST " + state + session + " HTTP/1.1\r\nHost: 127.0.0.1:"
                                                       + QByteArray::number(port)
                                                       + "\r\nContent-Length: 0\r\n\r\n");
        QCOMPARE(statusOf(posted), 405);
        QVERIFY(posted.contains("Allow: GET"));
        QCOMPARE(statusOf(rawRequest(port, get("/favicon.ico", port))), 404);
        QCOMPARE(statusOf(rawRequest(port, get("/apple-touch-icon.png", port))), 404);
        QCOMPARE(statusOf(rawRequest(port, get(state + "?name=quintaro.session_token&value=", port))), 204);
        QCOMPARE(statusOf(rawRequest(port, get(state, port))), 204);
        QCOMPARE(statusOf(rawRequest(port, get(state + "?pad=" + QByteArray(9000, 'a'), port))), 414);
        QCOMPARE(statusOf(rawRequest(port, get(state, port, "X-Pad: " + QByteArray(9000, 'b') + "\r\n"))), 431);
        QCOMPARE(statusOf(rawRequest(port, "NOT HTTP\r\n\r\n")), 400);

        // A client that stops half-way through its request is cut off after 10 s.
        RawExchange slow;
        QVERIFY(slow.start(port, "GET " + state + session + " HTTP/1.1\r\nHost: 127.0.0.1:"));
        QTest::qWait(50);
        r->scheduler.advance(10'000);
        QCOMPARE(statusOf(slow.finish()), 408);

        QVERIFY(log.contains(QStringLiteral("[google] ignoring loopback hit without session: /")));
        QVERIFY(log.contains(QStringLiteral("[google] ignoring loopback hit without session: /(return path)")));
        QVERIFY(!anyLineHolds(log, state.mid(1)));

        // None of that was taken; the browser that was sent out still gets through.
        QVERIFY(!r->auth.user());
        QVERIFY(r->jar.cookies().isEmpty());
        r->browser.load(r->browser.serviceStart);
        const auto result = settle(std::move(task));
        QVERIFY2(result.value->ok(), qPrintable(result.value->message));
        QCOMPARE(r->auth.user()->id, QStringLiteral("u-ada"));
        QVERIFY(r->sessionValue() != "forged-value");
    }

    // Another local user who read the start address off the browser's command line and fetched
    // it first: the viewer's browser then fetches it a second time, and the sign-in ends with an
    // error instead of taking the other account, also when that account's callback came first.
    void aSecondFetchOfTheStartAddressEndsTheSignIn_data()
    {
        QTest::addColumn<bool>("otherCallsBackFirst");
        QTest::newRow("before any callback") << false;
        QTest::newRow("right behind another's callback") << true;
    }
    void aSecondFetchOfTheStartAddressEndsTheSignIn()
    {
        QFETCH(bool, otherCallsBackFirst);
        auto r = rig();
        GoogleSignIn::Config config = SignInRig::configFor(m_service->apiBase());
        config.listener.settleMs = 2'000;
        r->google = std::make_unique<GoogleSignIn>(config, r->auth, r->jar, SystemUrlOpener::instance(), r->window,
                                                   r->scheduler);
        r->browser.follow = false;
        auto task = r->google->run();
        QTRY_COMPARE(r->browser.opened.size(), 1);
        const QUrl start = r->browser.opened.first();
        const quint16 port = quint16(start.port());
        r->browser.takeStart(); // the other user, first
        QVERIFY(r->browser.returnAddress().isValid());
        if (otherCallsBackFirst)
            QCOMPARE(statusOf(rawRequest(port, get(r->browser.returnAddress().path().toLatin1()
                                                       + "?name=quintaro.session_token&value=other-account",
                                                   port))),
                     200);
        // The viewer's browser, second.
        QCOMPARE(statusOf(rawRequest(port, get(start.path().toLatin1(), port))), 400);
        const auto result = settle(std::move(task));
        QCOMPARE(result.value->failure, std::optional(GoogleSignInFailure::failed));
        QVERIFY(result.value->message.startsWith(QStringLiteral("Sign-in was opened twice")));
        QVERIFY(r->jar.cookies().isEmpty());
        QVERIFY(!r->auth.user());
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/auth/get-session")), 0);
        QVERIFY(portIsFree(port));
    }

    // Idle connections cannot hold the listener while sign-in waits: at most 16 stay open, and
    // one that sends no request line is closed after 3 s.
    void idleConnectionsAreCappedAndCutOff()
    {
        auto r = rig();
        r->browser.follow = false;
        auto task = r->google->run();
        QTRY_COMPARE(r->browser.opened.size(), 1);
        const quint16 port = quint16(r->browser.opened.first().port());
        // All at once, with the event loop running: the listener takes them as they come (a
        // blocking wait per socket would leave them queued in the kernel, which refuses more).
        int reached = 0;
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 100; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            connect(idle.back().get(), &QTcpSocket::connected, this, [&reached] { ++reached; });
            idle.back()->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        }
        QTRY_COMPARE_WITH_TIMEOUT(reached, 100, 20'000);
        const auto open = [&] {
            return int(std::count_if(idle.begin(), idle.end(), [](const auto &socket) {
                return socket->state() == QAbstractSocket::ConnectedState;
            }));
        };
        QTRY_COMPARE(open(), 16);
        r->scheduler.advance(2'999);
        QTest::qWait(50);
        QCOMPARE(open(), 16);
        r->scheduler.advance(1);
        QTRY_COMPARE(open(), 0);
        // The viewer's browser still gets through.
        r->browser.load(r->browser.opened.first());
        const auto result = settle(std::move(task));
        QVERIFY2(result.value->ok(), qPrintable(result.value->message));
        QCOMPARE(r->auth.user()->id, QStringLiteral("u-ada"));
    }

    // The socket table names the account behind a connection: this process's own for its own
    // connection, nobody's for a connection the table does not list.
    void theSocketTableNamesTheConnectingAccount()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress(QHostAddress::LocalHost), 0));
        QTcpSocket client;
        client.connectToHost(QHostAddress(QHostAddress::LocalHost), server.serverPort());
        QVERIFY(client.waitForConnected(3000));
        QTRY_VERIFY(server.hasPendingConnections());
        std::unique_ptr<QTcpSocket> accepted(server.nextPendingConnection());
        QCOMPARE(loopbackpeer::uidOf(accepted->localAddress(), accepted->localPort(), accepted->peerAddress(),
                                     accepted->peerPort()),
                 std::optional(uint(::geteuid())));
        QVERIFY(loopbackpeer::isOwnAccount(accepted->localAddress(), accepted->localPort(), accepted->peerAddress(),
                                           accepted->peerPort()));
        // The listening end's own row is not the connecting end's.
        QCOMPARE(loopbackpeer::uidOf(accepted->peerAddress(), accepted->peerPort(), accepted->localAddress(),
                                     accepted->localPort()),
                 std::optional(uint(::geteuid())));
        QCOMPARE(loopbackpeer::uidOf(accepted->localAddress(), accepted->localPort(), accepted->peerAddress(),
                                     quint16(accepted->peerPort() ^ 1)),
                 std::nullopt);
        QVERIFY(!loopbackpeer::isOwnAccount(accepted->localAddress(), accepted->localPort(), accepted->peerAddress(),
                                            quint16(accepted->peerPort() ^ 1)));
        // A row of another account, as the kernel writes it.
        const QByteArray table =
            "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
            "   0: 0100007F:A8C0 0100007F:A866 01 00000000:00000000 00:00000000 00000000 65534        0 4242 1\n";
        QCOMPARE(loopbackpeer::uidInTable(table, QHostAddress(QHostAddress::LocalHost), 0xA866,
                                          QHostAddress(QHostAddress::LocalHost), 0xA8C0),
                 QSysInfo::ByteOrder == QSysInfo::LittleEndian ? std::optional(65534u) : std::nullopt);
    }

    // Another account of the machine reads the start address on the browser's command line: its
    // fetch is dropped unanswered (it learns no return path and does not end the sign-in), and
    // the connections it holds open do not count against the cap that the viewer's browser
    // needs. Needs root here, to connect as another account (uid 65534).
    void anotherAccountsConnectionsAreDropped()
    {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
        if (::geteuid() != 0 || setpriv.isEmpty() || bash.isEmpty())
            QSKIP("connecting as another account needs root and setpriv");
        auto r = rig();
        r->browser.follow = false;
        auto task = r->google->run();
        QTRY_COMPARE(r->browser.opened.size(), 1);
        const QUrl start = r->browser.opened.first();
        const QString port = QString::number(start.port());

        LogCapture log;
        QProcess other;
        other.setWorkingDirectory(QStringLiteral("/"));
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString script = QStringLiteral(
            "exec 3<>/dev/tcp/127.0.0.1/%1 || exit 3\n"
            "printf 'GET %2 HTTP/1.1\\r\\nHost: 127.0.0.1:%1\\r\\n\\r\\n' >&3\n"
            "answer=$(timeout 5 cat <&3 2>/dev/null | head -c 200)\n"
            "printf 'answer:[%s]\\n' \"$answer\"\n"
            "for i in $(seq 20); do exec {fd}<>/dev/tcp/127.0.0.1/%1 || exit 4; done\n"
            "echo held\n"
            "sleep 60\n").arg(port, start.path());
        other.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                              QStringLiteral("--clear-groups"), bash, QStringLiteral("-c"), script});
        QVERIFY(other.waitForStarted(5000));
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += other.readAllStandardOutput()).contains("held\n"), 20'000);
        QVERIFY2(said.contains("answer:[]\n"), said.constData());
        QVERIFY(log.contains(QStringLiteral("a connection from another account was dropped")));

        // The viewer's browser still gets through, and the sign-in ends well.
        r->browser.load(start);
        const auto result = settle(std::move(task));
        QVERIFY2(result.value->ok(), qPrintable(result.value->message));
        QCOMPARE(r->auth.user()->id, QStringLiteral("u-ada"));
        other.kill();
        other.waitForFinished(5000);
    }

    void callbackWithAnErrorGetsAnHonestPage()
    {
        scriptGoogle({{"error", "access_denied"}});
        auto r = rig();
        const auto result = settle(r->google->run());
        QCOMPARE(result.value->failure, std::optional(GoogleSignInFailure::noSession));
        QCOMPARE(result.value->message, kNoSession);
        QTRY_VERIFY(r->browser.loaded);
        QCOMPARE(r->browser.status, 200);
        QVERIFY(!r->browser.body.contains("You're signed in"));
        QVERIFY(r->browser.body.contains("Sign-in didn't finish"));
        QVERIFY(r->jar.cookies().isEmpty());
        QVERIFY(!r->auth.user());
    }

    void sessionTheServiceDoesNotKnowIsDropped()
    {
        scriptGoogle({{"value", "not-a-session"}});
        auto r = rig();
        LogCapture log;
        const auto result = settle(r->google->run());
        QCOMPARE(result.value->failure, std::optional(GoogleSignInFailure::noSession));
        QCOMPARE(result.value->message, kNotAccepted);
        QVERIFY(r->jar.cookies().isEmpty());
        QVERIFY(!r->auth.user());
        QVERIFY(log.contains(
            QStringLiteral("[google] adopt ok but get-session empty; name=quintaro.session_token valueLen=13")));
        QVERIFY(!anyLineHolds(log, "not-a-session"));
        // The browser was told it worked: only the program can know better.
        QVERIFY(r->browser.body.contains("You're signed in"));
    }

    void onlyTheServicesSessionCookieIsAdopted()
    {
        scriptGoogle({{"name", "tracking_id"}});
        auto r = rig();
        const auto result = settle(r->google->run());
        QCOMPARE(result.value->failure, std::optional(GoogleSignInFailure::noSession));
        QCOMPARE(result.value->message, kUnusable);
        QVERIFY(r->jar.cookies().isEmpty());
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/auth/get-session")), 0);
    }

    void browserThatNeverComesBack()
    {
        auto r = rig();
        r->browser.follow = false;
        auto task = r->google->run();
        QTRY_COMPARE(r->browser.opened.size(), 1);
        r->scheduler.advance(299'999);
        QTest::qWait(50);
        QVERIFY(!portIsFree(r->ports[0]));
        r->scheduler.advance(1);
        const auto result = settle(std::move(task));
        QCOMPARE(result.value->failure, std::optional(GoogleSignInFailure::noSession));
        QCOMPARE(result.value->message, kNoReturn);
        QVERIFY(portIsFree(r->ports[0]));
    }

    void takenPorts_data()
    {
        QTest::addColumn<QList<int>>("taken"); // indexes into the listener's ports
        QTest::addColumn<int>("port");         // the index it listens on; -1: no port left
        QTest::newRow("first two taken") << QList<int>{0, 1} << 2;
        QTest::newRow("middle taken") << QList<int>{0} << 1;
        QTest::newRow("all three taken") << QList<int>{0, 1, 2} << -1;
    }
    void takenPorts()
    {
        QFETCH(QList<int>, taken);
        QFETCH(int, port);
        auto r = rig();
        QCOMPARE(r->ports.size(), 3);
        std::vector<std::unique_ptr<QTcpServer>> blockers;
        for (int index : taken) {
            blockers.push_back(std::make_unique<QTcpServer>());
            QVERIFY(blockers.back()->listen(QHostAddress(QHostAddress::LocalHost), r->ports[index]));
        }
        const auto result = settle(r->google->run());
        if (port >= 0) {
            QVERIFY2(result.value->ok(), qPrintable(result.value->message));
            QCOMPARE(r->browser.returnAddress().port(), int(r->ports[port]));
        } else {
            QCOMPARE(result.value->failure, std::optional(GoogleSignInFailure::failed));
            QCOMPARE(result.value->message, kNoPort);
            QVERIFY(r->browser.opened.isEmpty());
        }
    }

    void browserThatCannotBeOpened()
    {
        RefusingOpener opener;
        SignInRig r(m_service->origin(), SignInRig::freePorts(3), opener);
        const auto result = settle(r.google->run());
        QCOMPARE(result.value->failure, std::optional(GoogleSignInFailure::failed));
        QCOMPARE(result.value->message, kNoBrowser);
        QVERIFY(portIsFree(r.ports[0]));
    }

    void adoptReadsTheCallback_data()
    {
        QTest::addColumn<QString>("callback");
        QTest::addColumn<int>("failure"); // a GoogleSignInFailure
        QTest::addColumn<QString>("message");
        const int failed = int(GoogleSignInFailure::failed);
        const int noSession = int(GoogleSignInFailure::noSession);
        QTest::newRow("error") << "http://127.0.0.1:43110/?error=access_denied" << noSession << kNoSession;
        QTest::newRow("error beside a session")
            << "http://127.0.0.1:43111/?name=quintaro.session_token&value=v&error=x" << noSession << kNoSession;
        QTest::newRow("app scheme with an error") << "kvora://auth-callback?error=denied" << noSession << kNoSession;
        QTest::newRow("name without value") << "http://localhost:43112/?name=quintaro.session_token" << noSession
                                            << kNoSession;
        QTest::newRow("nothing") << "http://127.0.0.1:43110/" << noSession << kNoSession;
        QTest::newRow("another host") << "http://evil.test:43110/?name=a&value=b" << failed << kNotUnderstood;
        QTest::newRow("another port") << "http://127.0.0.1:8080/?name=a&value=b" << failed << kNotUnderstood;
        QTest::newRow("no port") << "http://127.0.0.1/?name=a&value=b" << failed << kNotUnderstood;
        QTest::newRow("no address") << "not a callback" << failed << kNotUnderstood;
        QTest::newRow("a cookie that breaks the rules")
            << "http://127.0.0.1:43110/?name=quintaro.session_token&value=%3B%2C%7F" << noSession << kUnusable;
    }
    void adoptReadsTheCallback()
    {
        QFETCH(QString, callback);
        QFETCH(int, failure);
        QFETCH(QString, message);
        auto r = rig(SignInRig::programPorts()); // nothing listens: the addresses are only read
        const auto result = settle(r->google->adopt(QUrl(callback)));
        QCOMPARE(result.value->failure, std::optional(GoogleSignInFailure(failure)));
        QCOMPARE(result.value->message, message);
        QVERIFY(r->jar.cookies().isEmpty());
    }

    void signInPageSaysWhatCameBack()
    {
        const QByteArray ok = signInPage(true);
        QVERIFY(ok.startsWith("<!doctype html>"));
        QVERIFY(ok.contains("<html lang=\"en\">"));
        QVERIFY(ok.contains("<meta charset=\"utf-8\">"));
        QVERIFY(ok.contains("content=\"width=device-width,initial-scale=1\""));
        QVERIFY(ok.contains("role=\"status\""));
        QVERIFY(ok.contains("Returning to Quintaro. You can close this tab."));
        QVERIFY(ok.contains("This window will try to close itself."));
        QVERIFY(ok.contains("setTimeout(closeTab, 400)"));
        const QByteArray failed = signInPage(false);
        QVERIFY(!failed.contains("signed in"));
        QVERIFY(failed.contains("history.replaceState"));
    }
};

QUINTARO_TEST_MAIN(TestGoogleSignIn)
#include "test_google_sign_in.moc"
