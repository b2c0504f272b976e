#pragma once

#include "features/auth/google_sign_in_result.h"
#include "features/auth/loopback_listener.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class AuthService;
class CookieJar;
class MacWindow;
class Scheduler;
class UrlOpener;

// Google sign-in through the system browser. The program has no Google sign-in of its own: it
// opens a listener on the loopback address, sends the browser to the service's Google start
// page with the listener as the return address, takes the session cookie that comes back,
// adopts it into the cookie jar and confirms it with the service.
class GoogleSignIn : public QObject
{
    Q_OBJECT
public:
    struct Config {
        QString apiBase;  // the API client's base URL
        QString siteHost; // host name of the service's web site, for the viewer's messages
        QList<quint16> ports{43110, 43111, 43112};
        // The names of the service's session cookies: no other cookie is adopted.
        QStringList sessionCookieNames;
        qint64 probeConnectMs = 6'000;
        qint64 probeAnswerMs = 6'000;
        qint64 browserWaitMs = 300'000;
        LoopbackListener::Limits listener{};
    };

    GoogleSignIn(Config config, AuthService &auth, CookieJar &jar, UrlOpener &opener, MacWindow &window,
                 Scheduler &scheduler, QObject *parent = nullptr);
    ~GoogleSignIn() override;

    static GoogleSignIn &instance();
    // The compiled-in session cookie names.
    static QStringList defaultSessionCookieNames();

    // No native Google sign-in on the desktop: run() goes straight to the browser road.
    static constexpr bool nativeAvailable = false;

    // Never throws.
    QCoro::Task<GoogleSignInResult> run();
    // Whether the service offers the browser road (6 s to connect, 6 s for the answer).
    QCoro::Task<bool> browserFallbackAvailable();
    static bool probeSaysAvailable(int status, const std::optional<QString> &location);
    // The service's Google start page, returning to the listener at the port and path.
    QString desktopGoogleStartUrl(quint16 port, const QString &returnPath = QStringLiteral("/")) const;
    // The address the browser is opened at: the listener's single-use start path, which sends
    // it on to the service's start page.
    static QString localStartUrl(quint16 port, const QString &startPath);
    // The browser road. Never throws.
    QCoro::Task<GoogleSignInResult> runCustomTab();
    // Takes the session out of the address the browser came back with.
    QCoro::Task<GoogleSignInResult> adopt(QUrl callback);

    const Config &config() const { return m_config; }

private:
    QCoro::Task<QString> systemBrowserFlow();
    QCoro::Task<GoogleSignInResult> browserRoad();
    QString noBrowserRoadMessage() const;

    const Config m_config;
    AuthService &m_auth;
    CookieJar &m_jar;
    UrlOpener &m_opener;
    MacWindow &m_window;
    Scheduler &m_scheduler;
};
