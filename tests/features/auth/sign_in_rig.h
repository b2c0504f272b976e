#pragma once

// What the sign-in tests build: the signed-in client of the support rig pointed at a stand-in,
// the Google sign-in on a test clock listening on free ports, and a
// "browser": the URL opener's own handler hook hands the start address to the test, which
// then plays the browser with an HTTP client of its own.

#include "support/session_rig.h"

#include "features/auth/google_sign_in.h"

#include "core/platform/mac_window.h"
#include "core/platform/url_opener.h"
#include "core/telemetry/scheduler.h"

#include "support/stand_in.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

inline constexpr char kSessionCookieName[] = "quintaro.session_token";

// Plays the system browser: what the program opens goes to open(), which records the address
// and, while following, loads it the way a browser does (redirects followed, cookies kept
// apart from the program's).
class TestBrowser : public QObject
{
    Q_OBJECT
public:
    TestBrowser()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    ~TestBrowser() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    bool follow = true; // false: only record the address, the test comes back itself
    QList<QUrl> opened;
    // Where the program's local start address sent the browser: the service's start page.
    QUrl serviceStart;
    // The last page loaded.
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QUrl finalUrl;
    bool loaded = false;

    // The return address inside the service's start page.
    QUrl returnAddress() const
    {
        return QUrl(QUrlQuery(serviceStart).queryItemValue(QStringLiteral("return"), QUrl::FullyDecoded));
    }

    // The browser's first request of the last address opened, without going on from there.
    void takeStart()
    {
        QNetworkRequest request(opened.last());
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = m_network.get(request);
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        serviceStart = QUrl(QString::fromUtf8(reply->rawHeader("location")));
        reply->deleteLater();
    }

    // Loads an address as the browser does: redirects followed, the last page kept.
    void load(const QUrl &url)
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = m_network.get(request);
        connect(reply, &QNetworkReply::redirected, this, [this](const QUrl &target) {
            if (serviceStart.isEmpty())
                serviceStart = target;
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            contentType = reply->rawHeader("content-type");
            body = reply->readAll();
            finalUrl = reply->url();
            loaded = true;
            reply->deleteLater();
        });
    }

public slots:
    void open(const QUrl &url)
    {
        opened << url;
        serviceStart = QUrl();
        loaded = false;
        if (follow)
            load(url);
    }

private:
    QNetworkAccessManager m_network;
};

struct SignInRig : AuthRig {
    ManualScheduler scheduler{clock};
    MacWindow window{nullptr};
    TestBrowser browser;
    QList<quint16> ports; // where the sign-in listener may listen, in order
    std::unique_ptr<GoogleSignIn> google;

    // Free loopback ports unless a test asks for the program's own (programPorts()): a test must
    // not take the ports of a client the developer is signing in with.
    explicit SignInRig(const QString &origin, QList<quint16> listenerPorts = freePorts(3),
                       UrlOpener &opener = SystemUrlOpener::instance())
        : AuthRig(origin), ports(std::move(listenerPorts))
    {
        GoogleSignIn::Config config = configFor(origin + QStringLiteral("/svc"));
        config.ports = ports;
        google = std::make_unique<GoogleSignIn>(config, auth, jar, opener, window, scheduler);
    }

    // The stand-in sends the browser back only to a listener's ports it knows, as the service does.
    void acceptReturnsAt(StandIn &service) const
    {
        Json list = Json::array();
        for (quint16 port : ports)
            list.push_back(int(port));
        service.control("POST", QStringLiteral("/__control/auth-helper/ports"), Json{{"ports", list}});
    }

    // 43110 to 43112, the ports the program listens on.
    static QList<quint16> programPorts() { return GoogleSignIn::Config{}.ports; }

    // `count` loopback ports nobody listens on now.
    static QList<quint16> freePorts(int count)
    {
        QList<quint16> ports;
        std::vector<std::unique_ptr<QTcpServer>> probes;
        for (int i = 0; i < count; ++i) {
            auto probe = std::make_unique<QTcpServer>();
            if (probe->listen(QHostAddress(QHostAddress::LocalHost), 0))
                ports << probe->serverPort();
            probes.push_back(std::move(probe));
        }
        return ports;
    }

    static GoogleSignIn::Config configFor(const QString &apiBase)
    {
        GoogleSignIn::Config config;
        config.apiBase = apiBase;
        config.siteHost = QStringLiteral("quintaro.app");
        config.sessionCookieNames = GoogleSignIn::defaultSessionCookieNames();
        // The test clock does not move while the test browser goes round: a callback right
        // behind the start address is taken at once (its own test sets the wait).
        config.listener.settleMs = 0;
        return config;
    }

    QByteArray sessionValue() const
    {
        for (const auto &cookie : jar.cookies())
            if (cookie.name == kSessionCookieName)
                return cookie.value;
        return {};
    }
};

// An origin on which nothing listens.
inline QString closedOrigin()
{
    QTcpServer probe;
    probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:") + QString::number(port);
}

// One raw exchange with a local port: the bytes are sent as they are and everything the other
// side answers before it closes is returned. partial: send and leave the connection open.
struct RawExchange {
    QTcpSocket socket;
    QByteArray answer;
    bool closed = false;

    bool start(quint16 port, const QByteArray &bytes)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { answer += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, &socket, [this] {
            answer += socket.readAll();
            closed = true;
        });
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        if (!socket.waitForConnected(3000))
            return false;
        socket.write(bytes);
        socket.flush();
        return true;
    }

    // Waits (real time, briefly) for the other side to answer and close.
    QByteArray finish(int ms = 3000)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        if (!closed && socket.state() != QAbstractSocket::UnconnectedState)
            loop.exec();
        answer += socket.readAll();
        return answer;
    }

    int status() const
    {
        const QList<QByteArray> parts = answer.left(answer.indexOf("\r\n")).split(' ');
        return parts.size() >= 2 ? parts[1].toInt() : 0;
    }
};

inline QByteArray rawRequest(quint16 port, const QByteArray &bytes)
{
    RawExchange exchange;
    if (!exchange.start(port, bytes))
        return {};
    return exchange.finish();
}

inline int statusOf(const QByteArray &answer)
{
    const QList<QByteArray> parts = answer.left(answer.indexOf("\r\n")).split(' ');
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

// Whether a port of the loopback address can be bound (the listener let it go).
inline bool portIsFree(quint16 port)
{
    QTcpServer server;
    return server.listen(QHostAddress(QHostAddress::LocalHost), port);
}
