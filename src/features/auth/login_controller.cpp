/*
 * Runs both sign-in roads for the page and turns their outcomes into the busy flag, the error text
 * or a closed route. The public actions check the busy flag and start a coroutine in the
 * background; the coroutine raises the flag itself, awaits the service, then either pops the page
 * or leaves a message. Both roads share that flag and the error text, so each clears the old error
 * before it awaits. The controller may be destroyed during an await, so members are touched
 * afterwards only once a guarded pointer has been checked.
 */
#include "features/auth/login_controller.h"

#include "features/auth/google_sign_in.h"

#include "core/api/api_exception.h"
#include "core/navigation/navigator.h"
#include "core/session/auth_service.h"
#include "core/site/site.h"
#include "core/utils/background.h"
#include "core/utils/log.h"

namespace {

constexpr int kUnauthorized = 401;

} // namespace

LoginController::LoginController(QObject *parent) : QObject(parent) {}

LoginController::~LoginController() = default;

void LoginController::setServices(AuthService *auth, GoogleSignIn *google)
{
    m_auth = auth;
    m_google = google;
}

AuthService &LoginController::auth()
{
    // The choice is made at each call, so a service left null in setServices() falls back on its
    // own to the process-wide one.
    return m_auth ? *m_auth : AuthService::instance();
}

GoogleSignIn &LoginController::googleSignIn()
{
    return m_google ? *m_google : GoogleSignIn::instance();
}

void LoginController::setPage(QQuickItem *page)
{
    if (m_page == page)
        return;
    m_page = page;
    emit pageChanged();
}

void LoginController::setObscure(bool obscure)
{
    if (m_obscure == obscure)
        return;
    m_obscure = obscure;
    emit obscureChanged();
}

QString LoginController::siteHost() const
{
    // The property is declared CONSTANT, so bindings are not told of a later setServices() call.
    if (m_google)
        return m_google->config().siteHost;
    return siteDomains().value(0);
}

void LoginController::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void LoginController::setErrorText(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

void LoginController::submit(const QString &email, const QString &password)
{
    if (m_busy)
        return;
    runInBackground(submitTask(email, password), lcAuth, "sign-in not finished");
}

void LoginController::google()
{
    if (m_busy)
        return;
    runInBackground(googleTask(), lcGoogle, "Google sign-in not finished");
}

void LoginController::back()
{
    if (Navigator *navigator = m_page ? Navigator::of(m_page) : nullptr)
        navigator->maybePop();
}

bool LoginController::closeSignedIn()
{
    Navigator *navigator = m_page ? Navigator::of(m_page) : nullptr;
    if (!navigator)
        return false;
    // The route is the page itself or a page that wraps it (the sidebar pushes it inside a
    // width cap). Only that route: whatever lies above it is not ours to close.
    const int route = navigator->routeIdHolding(m_page);
    // A negative id means no route holds the page. With the page on route 3 and route 5 on top,
    // nothing is popped and the caller gets false.
    if (route < 0 || route != navigator->topRouteId())
        return false;
    navigator->pop(true);
    return true;
}

// The strings are taken by value because the coroutine outlives the references passed to submit().
QCoro::Task<void> LoginController::submitTask(QString email, QString password)
{
    const QPointer<LoginController> self(this);
    email = email.trimmed();
    // The password goes as typed: leading and trailing spaces may be part of it.
    if (email.isEmpty() || password.isEmpty()) {
        setErrorText(QString::fromLatin1(kEmptyMessage));
        co_return;
    }
    setBusy(true);
    setErrorText({});

    // The outcome is kept in locals, since no member may be touched before the check on self.
    bool signedIn = false;
    QString failure;
    try {
        co_await auth().signIn(email, password);
        signedIn = true;
    } catch (const ApiException &error) {
        // A 401 gets the fixed wrong-password text; another status, say 500, shows the exception's
        // own message.
        failure = error.status() == kUnauthorized ? QString::fromLatin1(kWrongPasswordMessage) : error.message();
    } catch (...) {
        failure = QString::fromLatin1(kUnreachableMessage);
    }
    if (!self)
        co_return;
    if (signedIn)
        closeSignedIn();
    else
        setErrorText(failure);
    setBusy(false);
}

QCoro::Task<void> LoginController::googleTask()
{
    const QPointer<LoginController> self(this);
    setErrorText({});
    setBusy(true);
    // No try block is needed here: run() reports failures in its result.
    const GoogleSignInResult result = co_await googleSignIn().run();
    if (!self)
        co_return;
    // A page that closed is gone with its state; one that stays (something was opened over it
    // meanwhile) shows the form again, ready.
    if (result.ok() && closeSignedIn())
        co_return;
    setBusy(false);
    if (result.ok())
        co_return;
    if (result.failure != GoogleSignInFailure::cancelled)
        setErrorText(result.message.isEmpty() ? QString::fromLatin1(kGoogleFailedMessage) : result.message);
}

#include "moc_login_controller.cpp"
