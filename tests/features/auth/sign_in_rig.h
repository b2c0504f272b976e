#pragma once

// What the sign-in tests build: the transport and the sign-in service over their own storage
// and keychain entries, pointed at a stand-in, the Google sign-in on a test clock, and a
// "browser": the URL opener's own handler hook hands the start address to the test, which
// then plays the browser with an HTTP client of its own.

#include "../../core/api/transport_rig.h"

#include "features/auth/google_sign_in.h"

#include "core/platform/mac_window.h"
#include "core/platform/url_opener.h"
#include "core/session/auth_service.h"
#include "core/session/continue_watching.h"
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

// The stand-in's test accounts.
inline constexpr char kAdaEmail[] = "ada@quintaro.test";
inline constexpr char kAdaPassword[] = "ada-pass-1";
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
    // The last page loaded.
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QUrl finalUrl;
    bool loaded = false;

    // The return address inside the last start address.
    QUrl returnAddress() const
    {
        if (opened.isEmpty())
            return {};
        return QUrl(QUrlQuery(opened.last()).queryItemValue(QStringLiteral("return"), QUrl::FullyDecoded));
    }

public slots:
    void open(const QUrl &url)
    {
        opened << url;
        loaded = false;
        if (follow)
            load(url);
    }

private:
    void load(const QUrl &url)
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = m_network.get(request);
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            contentType = reply->rawHeader("content-type");
            body = reply->readAll();
            finalUrl = reply->url();
            loaded = true;
            reply->deleteLater();
        });
    }

    QNetworkAccessManager m_network;
};

struct SignInRig {
    QTemporaryDir dir;
    TestClock clock;
    ManualScheduler scheduler{clock};
    AppStorage storage{storageIn(dir.path())};
    SecureStore secure;
    CookieJar jar{secure, storage, clock};
    CatalogueUpdates updates;
    CatalogueCache cache{storage, clock, ApiClient::appVersion()};
    ApiClient client;
    ContinueWatching continueWatching{storage, clock};
    AuthService auth{client, jar, cache, continueWatching};
    MacWindow window{nullptr};
    TestBrowser browser;
    std::unique_ptr<GoogleSignIn> google;

    SignInRig(const QString &origin, const QString &keychainService, UrlOpener &opener = SystemUrlOpener::instance())
        : secure(keychainService), client(ApiClient::Config{origin, {}, testLimits()}, jar, clock, &cache, &updates)
    {
        google = std::make_unique<GoogleSignIn>(configFor(origin + QStringLiteral("/svc")), auth, jar, opener, window,
                                                scheduler);
    }
    ~SignInRig()
    {
        // Nothing of this rig's session outlives it in the keychain.
        settle(jar.clear());
        settle(jar.flush());
    }

    static GoogleSignIn::Config configFor(const QString &apiBase)
    {
        GoogleSignIn::Config config;
        config.apiBase = apiBase;
        config.siteHost = QStringLiteral("quintaro.app");
        config.sessionCookieNames = GoogleSignIn::defaultSessionCookieNames();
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

// A task without a value, run to its end: true unless it threw.
inline QCoro::Task<bool> finished(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}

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
