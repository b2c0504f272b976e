#pragma once

#include "core/session/auth_user.h"
#include "core/utils/json.h"
#include "core/utils/owned_slot.h"
#include "core/utils/shared_task.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class ApiClient;
class CatalogueCache;
class ContinueWatching;
class CookieJar;
class QJSEngine;
class QQmlEngine;

// Who is signed in. The session itself is nothing but the cookies in the cookie jar; this asks
// the service whose session they carry, signs in with e-mail and password and signs out. Every
// view and store that depends on the user listens to `changed`.
class AuthService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool signedIn READ isSignedIn NOTIFY changed)
    Q_PROPERTY(AuthUser user READ userOrEmpty NOTIFY changed)
    Q_PROPERTY(bool restoring READ isRestoring NOTIFY changed)

public:
    AuthService(ApiClient &api, CookieJar &jar, CatalogueCache &catalogue, ContinueWatching &continueWatching,
                QObject *parent = nullptr);
    ~AuthService() override;

    static AuthService &instance();
    static AuthService *create(QQmlEngine *, QJSEngine *);

    // The daily update check lives in the update subsystem, which sits above this one: it fills
    // this slot once at start-up, and restore() starts whatever the slot holds.
    using LaunchCheckSlot = OwnedSlot<void()>;
    static LaunchCheckSlot &launchUpdateCheck();

    const std::optional<AuthUser> &user() const { return m_user; }
    bool isSignedIn() const { return m_user.has_value(); }
    // True until the first session answer of this run, or until restore() finds no cookies.
    bool isRestoring() const { return m_restoring; }

    // Raised whenever a sign-in or a sign-out begins: an answer or a queued request that belongs
    // to an earlier number belongs to a session that is gone.
    int session() const { return m_session; }
    // A sign-in has been sent and not answered: the cookie jar may already hold the new
    // session while `user` is still the earlier one.
    bool isSigningIn() const { return m_signingIn > 0; }

    // Once at start-up; returns before the session check.
    QCoro::Task<void> restore();
    // Never throws.
    QCoro::Task<void> refresh(bool fresh = false);
    // Throws ApiException when the service refuses or cannot be reached, or no session results.
    QCoro::Task<void> signIn(QString email, QString password);
    // Never throws; always ends signed out.
    QCoro::Task<void> signOut();
    // After a local edit of the settings; no request.
    void applyLocal(const AuthUser &user);

signals:
    void changed();

private:
    class SigningIn;
    AuthUser userOrEmpty() const { return m_user.value_or(AuthUser{}); }
    QCoro::Task<void> refreshFor(int session, bool fresh);
    QCoro::Task<void> setUser(std::optional<AuthUser> user);
    QCoro::Task<void> dropLate();
    QCoro::Task<void> doSignOut();
    QCoro::Task<void> tellServiceSignedOut(QByteArray cookie);

    ApiClient &m_api;
    CookieJar &m_jar;
    CatalogueCache &m_catalogue;
    ContinueWatching &m_continue;
    std::optional<AuthUser> m_user;
    bool m_restoring = true;
    int m_session = 0;
    int m_signedOutSession = -1; // the session number of the latest sign-out
    int m_signingIn = 0;
    SharedTask<void> m_signingOut;
    SharedTask<void> m_tellingService;
};
