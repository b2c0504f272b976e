/*
 * Saves the trailer switch and the privacy choices optimistically: the signed-in user is changed
 * first, then one key is sent, and a failed send changes that field back. Both save coroutines
 * take what the put-back needs into locals before they suspend, since the controller may be
 * deleted while the request runs. The state they share is the signed-in user held by the sign-in
 * service, so the put-back starts from its current value and not from the earlier copy.
 */
#include "features/me/settings/account_prefs_controller.h"

#include "core/api/api_client.h"
#include "core/session/auth_service.h"
#include "core/widgets/app_snack_bar.h"
#include "features/me/data/profile_edit_api.h"

#include <functional>

namespace {

const QString kTrailerKey = QStringLiteral("trailerAutoplay");

// Puts back one field on the current user when the same account is signed in and the field still
// shows what the refused save set.
void putBack(AuthService &auth, int session, const QString &userId,
             const std::function<bool(const AuthUser &)> &stillShowsRefused,
             const std::function<AuthUser(const AuthUser &)> &restored)
{
    const std::optional<AuthUser> &now = auth.user();
    // With "everyone" changed to "friends" and then "only_me", a refusal of "friends" finds
    // "only_me" on the user and leaves it.
    if (auth.session() != session || !now || now->id != userId || !stillShowsRefused(*now))
        return;
    // Built from the current user, so other fields that changed during the request are kept.
    auth.applyLocal(restored(*now));
}

AuthUser withTrailer(const AuthUser &user, bool value)
{
    AuthUser::Changes changes;
    changes.trailerAutoplay = value;
    return user.copyWith(changes);
}

} // namespace

AccountPrefsController::AccountPrefsController(QObject *parent)
    : AccountPrefsController(api(), AuthService::instance(), parent)
{
}

AccountPrefsController::AccountPrefsController(ApiClient &client, AuthService &auth, QObject *parent)
    : QObject(parent), m_client(client), m_auth(auth)
{
}

QString AccountPrefsController::visibilityLabel(const QString &code)
{
    if (code == QLatin1String("everyone"))
        return QStringLiteral("Everyone");
    if (code == QLatin1String("friends"))
        return QStringLiteral("Friends only");
    if (code == QLatin1String("only_me"))
        return QStringLiteral("Only me");
    return code;
}

QString AccountPrefsController::privacyField(const AuthUser &user, const QString &key)
{
    if (key == QLatin1String("privacyWatched"))
        return user.privacyWatched;
    if (key == QLatin1String("privacyReviews"))
        return user.privacyReviews;
    if (key == QLatin1String("privacyWatchlist"))
        return user.privacyWatchlist;
    return user.privacyLikes;
}

// Must pair the keys with the same fields as privacyField(): the put-back compares through that
// one and restores through this one, so a mismatch would test one field and overwrite another.
AuthUser AccountPrefsController::withPrivacy(const AuthUser &user, const QString &key, const QString &value)
{
    AuthUser::Changes changes;
    if (key == QLatin1String("privacyWatched"))
        changes.privacyWatched = value;
    else if (key == QLatin1String("privacyReviews"))
        changes.privacyReviews = value;
    else if (key == QLatin1String("privacyWatchlist"))
        changes.privacyWatchlist = value;
    else
        changes.privacyLikes = value;
    return user.copyWith(changes);
}

void AccountPrefsController::toggleTrailer(bool value)
{
    // saveTrailer() sets the flag before it first suspends, so a second toggle during the request
    // is ignored.
    if (!m_trailerBusy)
        saveTrailer(value); // not awaited
}

void AccountPrefsController::setPrivacy(const QString &key, const QString &value, const QString &current)
{
    // Only the row named by m_savingKey is held back; a different row may start its save while
    // this one runs.
    if (key != m_savingKey)
        savePrivacy(key, value, current); // not awaited
}

// Turns any exception into false, so the callers go on to their put-back and busy steps. The
// reason for the failure is not kept.
QCoro::Task<bool> AccountPrefsController::send(Json changes)
{
    ApiClient &client = m_client;
    try {
        auto sent = updateUser(std::move(changes), client);
        co_await std::move(sent);
        co_return true;
    } catch (...) {
    }
    co_return false;
}

void AccountPrefsController::refused(const QString &key)
{
    emit refusedSave(key);
    showAppSnackBar(m_view, {QStringLiteral("Could not save that"), QString(), AppSnackKind::Error, {}});
}

QCoro::Task<void> AccountPrefsController::saveTrailer(bool value)
{
    const std::optional<AuthUser> before = m_auth.user();
    if (!before)
        co_return;
    QPointer<AccountPrefsController> self(this);
    AuthService &auth = m_auth;
    const int session = auth.session();
    const QString userId = before->id;
    // Read from the copy made before applyLocal(), as the user shows the new value afterwards.
    const bool old = before->trailerAutoplay;
    auth.applyLocal(withTrailer(*before, value));
    m_trailerBusy = true;
    emit busyChanged();

    auto sending = send(Json{{kTrailerKey.toStdString(), value}});
    const bool ok = co_await std::move(sending);
    // The put-back comes before the check of self, because it needs only the sign-in service and
    // must happen even when the card has gone.
    if (!ok)
        putBack(
            auth, session, userId, [value](const AuthUser &u) { return u.trailerAutoplay == value; },
            [old](const AuthUser &u) { return withTrailer(u, old); });
    if (!self)
        co_return;
    if (!ok)
        refused(kTrailerKey);
    m_trailerBusy = false;
    emit busyChanged();
}

QCoro::Task<void> AccountPrefsController::savePrivacy(QString key, QString value, QString current)
{
    if (value == current)
        co_return;
    const std::optional<AuthUser> before = m_auth.user();
    if (!before)
        co_return;
    QPointer<AccountPrefsController> self(this);
    AuthService &auth = m_auth;
    const int session = auth.session();
    const QString userId = before->id;
    const QString old = privacyField(*before, key);
    auth.applyLocal(withPrivacy(*before, key, value));
    // Holds one key only: when "privacyLikes" starts while "privacyWatched" is being saved, it
    // names "privacyLikes".
    m_savingKey = key;
    emit busyChanged();

    auto sending = send(Json{{key.toStdString(), value.toStdString()}});
    const bool ok = co_await std::move(sending);
    // Both lambdas go through the same key: the first asks whether the refused value still shows,
    // the second builds the user with the old one.
    if (!ok)
        putBack(
            auth, session, userId, [key, value](const AuthUser &u) { return privacyField(u, key) == value; },
            [key, old](const AuthUser &u) { return withPrivacy(u, key, old); });
    if (!self)
        co_return;
    if (!ok)
        refused(key);
    // Whichever save ends first clears it, as a second row's save took it over.
    m_savingKey.clear();
    emit busyChanged();
}

#include "moc_account_prefs_controller.cpp"
