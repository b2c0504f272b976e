/*
 * Sets a first password and unlinks Google for the sign-in methods card. Both actions share one
 * busy flag: a call made while it is set is dropped, and it is cleared only after the outcome has
 * been reported. setPasswordNow falls back to passwordByEmail when the service answers 404, still
 * under the same flag. Results leave as message signals, with reloadRequested added where the
 * account's methods may differ from what the card shows.
 */
#include "features/me/widgets/sign_in_methods_actions.h"

#include "core/site/site.h"
#include "features/me/data/settings_api.h"

namespace {

// The number is also written out in the text of passwordProblem, so both must change together.
constexpr int kShortestPassword = 8;
const QString kMethodSuccess = QStringLiteral("success");
const QString kMethodError = QStringLiteral("error");
const QString kTryAgain = QStringLiteral("Try again in a moment.");

} // namespace

SignInMethodsActions::SignInMethodsActions(QObject *parent) : QObject(parent) {}

QString SignInMethodsActions::siteHost()
{
    const QStringList domains = siteDomains();
    return domains.isEmpty() ? QString() : domains.first();
}

// Length is checked before equality, so a short password that also differs reports its length.
// Seven letters and one emoji take 9 UTF-16 units but count as 8 characters and pass; four emoji
// take 8 units, count as 4 and are refused.
QString SignInMethodsActions::passwordProblem(const QString &password, const QString &repeated)
{
    // Characters as the viewer counts them: a pair of surrogates is one.
    if (password.toUcs4().size() < kShortestPassword)
        return QStringLiteral("At least 8 characters.");
    if (repeated != password)
        return QStringLiteral("Those passwords don't match.");
    return QString();
}

void SignInMethodsActions::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void SignInMethodsActions::setPassword(const QString &password)
{
    if (m_busy)
        return;
    setPasswordNow(password);
}

QCoro::Task<void> SignInMethodsActions::setPasswordNow(QString password)
{
    const QPointer<SignInMethodsActions> self(this);
    setBusy(true);
    // Stays empty when the failure carries no status. An empty optional equals neither 409 nor
    // 404, so such failures end in the general error below.
    std::optional<int> refused;
    bool failed = false;
    try {
        auto sent = setInitialPassword(std::move(password), client());
        co_await std::move(sent);
    } catch (const ApiException &error) {
        failed = true;
        refused = error.status();
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (!failed) {
        emit message(kMethodSuccess, QStringLiteral("Password set"), QStringLiteral("You can now sign in with your email too."));
        emit reloadRequested();
    } else if (refused == 409) {
        // 409 is reported as success: the account already has a password, and the reload brings
        // the card up to date.
        emit message(kMethodSuccess, QStringLiteral("You already have a password"), QString());
        emit reloadRequested();
    } else if (refused == 404) {
        // This service sets a first password by a code sent to the address instead.
        auto byEmail = passwordByEmail();
        // Awaited, not just started, so that busy stays set until the request for the code has
        // been answered.
        co_await std::move(byEmail);
        if (!self)
            co_return;
    } else {
        emit message(kMethodError, QStringLiteral("Couldn't set the password"), kTryAgain);
    }
    setBusy(false);
}

// Asks for a code to be sent to m_email. No reload is requested, because the account has no
// password until the viewer finishes on the site.
QCoro::Task<void> SignInMethodsActions::passwordByEmail()
{
    const QPointer<SignInMethodsActions> self(this);
    bool ok = true;
    try {
        auto sent = requestPasswordSetup(m_email, client());
        co_await std::move(sent);
    } catch (...) {
        ok = false;
    }
    // This return only ends the inner coroutine; the caller has to test its own pointer again
    // before it clears busy.
    if (!self)
        co_return;
    if (ok)
        emit message(kMethodSuccess, QStringLiteral("Code sent"),
                     QStringLiteral("Finish creating your password at ") + siteHost() + QLatin1Char('.'));
    else
        emit message(kMethodError, QStringLiteral("Couldn't start password setup"), kTryAgain);
}

void SignInMethodsActions::unlinkGoogle()
{
    if (m_busy)
        return;
    unlinkNow();
}

QCoro::Task<void> SignInMethodsActions::unlinkNow()
{
    const QPointer<SignInMethodsActions> self(this);
    // Set before the request goes out, so a second click or a password change is dropped
    // meanwhile.
    setBusy(true);
    bool ok = true;
    try {
        auto sent = unlinkAccount(client());
        co_await std::move(sent);
    } catch (...) {
        ok = false;
    }
    if (!self)
        co_return;
    if (ok) {
        emit message(kMethodSuccess, QStringLiteral("Google unlinked"), QString());
        emit reloadRequested();
    } else {
        emit message(kMethodError, QStringLiteral("Failed to unlink Google"), QString());
    }
    setBusy(false);
}

#include "moc_sign_in_methods_actions.cpp"
