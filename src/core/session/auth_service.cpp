#include "core/session/auth_service.h"

#include "core/api/api_client.h"
#include "core/api/catalogue_cache.h"
#include "core/api/cookie_jar.h"
#include "core/session/continue_watching.h"
#include "core/utils/background.h"
#include "core/utils/log.h"

#include <QJSEngine>
#include <QPointer>

namespace {

constexpr char kNoSessionMessage[] = "Signed in, but no session came back";

// The user object of a session or sign-in answer: its "user" member, or the answer itself when
// that is missing and the answer carries an "email".
std::optional<AuthUser> pickUser(const Json &answer)
{
    if (!answer.is_object())
        return std::nullopt;
    const Json *candidate = &jsonAt(answer, "user");
    if (candidate->is_null() && answer.contains("email"))
        candidate = &answer;
    if (!candidate->is_object())
        return std::nullopt;
    return AuthUser::fromJson(*candidate);
}

QString describeKeys(const Json &answer)
{
    if (!answer.is_object())
        return QString::fromLatin1(answer.type_name());
    QStringList keys;
    for (const auto &[key, value] : answer.items())
        keys.append(QString::fromStdString(key));
    return QLatin1Char('[') + keys.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString errorText(const std::exception &error)
{
    if (const auto *api = dynamic_cast<const ApiException *>(&error))
        return api->toString();
    return QString::fromUtf8(error.what());
}

} // namespace

// Counts a sign-in as on the wire for as long as it runs, however it ends.
class AuthService::SigningIn
{
public:
    explicit SigningIn(AuthService *service) : m_service(service) { ++service->m_signingIn; }
    ~SigningIn()
    {
        if (m_service)
            --m_service->m_signingIn;
    }
    SigningIn(const SigningIn &) = delete;
    SigningIn &operator=(const SigningIn &) = delete;

private:
    QPointer<AuthService> m_service;
};

AuthService::AuthService(ApiClient &api, CookieJar &jar, CatalogueCache &catalogue,
                         ContinueWatching &continueWatching, QObject *parent)
    : QObject(parent), m_api(api), m_jar(jar), m_catalogue(catalogue), m_continue(continueWatching)
{
}

AuthService::~AuthService() = default;

AuthService &AuthService::instance()
{
    static auto *service = new AuthService(ApiClient::instance(), CookieJar::instance(), CatalogueCache::instance(),
                                           ContinueWatching::instance());
    return *service;
}

AuthService *AuthService::create(QQmlEngine *, QJSEngine *)
{
    auto *service = &instance();
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

AuthService::LaunchCheckSlot &AuthService::launchUpdateCheck()
{
    static LaunchCheckSlot s;
    return s;
}

QCoro::Task<void> AuthService::restore()
{
    if (auto check = launchUpdateCheck().handler())
        check();
    // GETs do not wait for it either.
    runInBackground(m_catalogue.load(), lcApi, "catalogue cache not loaded");

    QPointer<AuthService> self(this);
    co_await m_jar.load();
    if (!self)
        co_return;
    if (!m_jar.hasSession()) {
        m_restoring = false;
        emit changed();
        co_return;
    }
    // The first frame does not wait for the network.
    runInBackground(refresh(), lcAuth, "session not refreshed");
}

QCoro::Task<void> AuthService::refresh(bool fresh)
{
    co_await refreshFor(m_session, fresh);
}

QCoro::Task<void> AuthService::refreshFor(int session, bool fresh)
{
    QPointer<AuthService> self(this);
    QueryItems query;
    if (fresh)
        query.append({QStringLiteral("disableCookieCache"), QStringLiteral("true")});
    std::optional<AuthUser> user;
    bool answered = false;
    try {
        const Json answer = co_await m_api.getJson(QStringLiteral("/api/auth/get-session"), query);
        if (self && session == m_session) {
            user = pickUser(answer);
            answered = true;
            if (!user)
                qCInfo(lcAuth).noquote() << "get-session had no user; keys:" << describeKeys(answer);
        }
    } catch (const std::exception &error) {
        if (self && session == m_session)
            qCWarning(lcAuth).noquote() << "get-session failed:" << errorText(error);
    }
    if (!self)
        co_return;
    if (session != m_session) {
        co_await dropLate();
        co_return;
    }
    if (answered)
        co_await setUser(user);
    if (!self || session != m_session)
        co_return;
    m_restoring = false;
    emit changed();
}

QCoro::Task<void> AuthService::signIn(QString email, QString password)
{
    QPointer<AuthService> self(this);
    // A sign-in that overtook a sign-out would have its fresh cookies wiped by it.
    if (m_signingOut.isValid() && !m_signingOut.isFinished())
        co_await m_signingOut;
    if (!self)
        throw ApiException(QString::fromLatin1(kNoSessionMessage));

    const int session = ++m_session;
    const SigningIn signingIn(this);
    // From here on, answers to requests sent before carry no cookies into the jar: a late
    // answer of an earlier sign-in cannot overwrite this one's session.
    m_jar.beginSession();

    Json body = Json::object();
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    const Json answer = co_await m_api.postJson(QStringLiteral("/api/auth/sign-in/email"), std::move(body));
    if (!self)
        throw ApiException(QString::fromLatin1(kNoSessionMessage));
    if (session != m_session) {
        co_await dropLate();
        throw ApiException(QString::fromLatin1(kNoSessionMessage));
    }
    std::optional<AuthUser> user;
    try {
        user = pickUser(answer);
    } catch (const std::exception &error) {
        // The session check below reads the user again from the cookies just set.
        qCWarning(lcAuth).noquote() << "sign-in answer had an unreadable user:" << errorText(error);
    }
    if (user) {
        co_await setUser(user);
    } else {
        co_await refreshFor(session, false);
    }
    if (!self || session != m_session || !m_user)
        throw ApiException(QString::fromLatin1(kNoSessionMessage));
    m_restoring = false;
    emit changed();
}

QCoro::Task<void> AuthService::signOut()
{
    if (!m_signingOut.isValid() || m_signingOut.isFinished())
        m_signingOut = SharedTask<void>(doSignOut());
    const SharedTask<void> pending = m_signingOut;
    if (!pending.isFinished()) // see ContinueWatching::load
        co_await pending;
    // Signed out already; the caller also learns when the service has been told (a sign-in
    // waits for the local part only).
    const SharedTask<void> telling = m_tellingService;
    if (telling.isValid() && !telling.isFinished())
        co_await telling;
}

QCoro::Task<void> AuthService::doSignOut()
{
    QPointer<AuthService> self(this);
    m_signedOutSession = ++m_session;
    // Everything local goes first: a service that does not answer must not keep the viewer
    // signed in meanwhile, nor at the next start if the window closes before it answers.
    const std::optional<QByteArray> cookie = m_jar.header();
    co_await m_jar.clear();
    co_await m_continue.clearLocal();
    co_await m_catalogue.clear();
    if (!self)
        co_return;
    co_await setUser(std::nullopt);
    if (!self)
        co_return;
    emit changed();
    if (cookie)
        m_tellingService = SharedTask<void>(tellServiceSignedOut(*cookie));
}

QCoro::Task<void> AuthService::tellServiceSignedOut(QByteArray cookie)
{
    // Once, with the session that ended; the jar already holds whatever comes next.
    try {
        co_await m_api.postJsonAs(QStringLiteral("/api/auth/sign-out"), std::move(cookie));
    } catch (const std::exception &) {
        // Signed out locally all the same; the service lets the session expire.
    }
}

void AuthService::applyLocal(const AuthUser &user)
{
    if (m_user && m_user->id != user.id)
        m_api.clearCache();
    m_user = user;
    emit changed();
}

QCoro::Task<void> AuthService::setUser(std::optional<AuthUser> user)
{
    QPointer<AuthService> self(this);
    const bool switching = m_user && user && m_user->id != user->id;
    if (switching) {
        // Another account took over without a sign-out in between: what the earlier one left on
        // this machine goes as it would at sign-out.
        co_await m_continue.clearLocal();
        co_await m_catalogue.clear();
        if (!self)
            co_return;
    }
    const bool changedAccount = m_user.has_value() != user.has_value() || (m_user && user && m_user->id != user->id);
    // The first answer of the run names the account whose stored cookies every earlier request
    // carried: what the caches hold is already its own.
    const bool firstAnswer = m_restoring && !m_user;
    m_user = std::move(user);
    // The caches are keyed by URL while the answers are per user.
    if (changedAccount && !firstAnswer)
        m_api.clearCache();
}

QCoro::Task<void> AuthService::dropLate()
{
    // The API client has already stored whatever cookies the late answer set. After a sign-out
    // they would bring the ended session back, on the next request and at the next start.
    if (m_signedOutSession == m_session)
        co_await m_jar.clear();
    if (m_restoring) {
        m_restoring = false;
        emit changed();
    }
}

#include "moc_auth_service.cpp"
