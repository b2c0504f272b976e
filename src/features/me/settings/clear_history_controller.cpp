/*
 * Clears one kind of the viewer's marks on the service first, then on this device, and reports the
 * outcome in a snack. The path word from the view becomes an Interaction before the coroutine
 * starts, and m_clearing stays set while it runs to turn away a second clear. The session number
 * read before the request decides whether the local marks and the success snack still follow. The
 * static text functions pick the wording for each kind.
 */
#include "features/me/settings/clear_history_controller.h"

#include "core/api/api_client.h"
#include "core/catalogue/interactions_api.h"
#include "core/session/auth_service.h"
#include "core/session/continue_watching.h"
#include "core/session/interactions_store.h"
#include "core/widgets/app_snack_bar.h"

namespace {

// Liked leaves the switch and is served by the return after it, so every path returns without a
// default case. A value with no case of its own would also end up there.
QCoro::Task<qint64> clearOnService(Interaction kind, ApiClient &client)
{
    switch (kind) {
    case Interaction::watchlist:
        return clearWatchlistHistory(client);
    case Interaction::watched:
        return clearWatchedHistory(client);
    case Interaction::liked:
        break;
    }
    return clearLikedHistory(client);
}

} // namespace

ClearHistoryController::ClearHistoryController(QObject *parent)
    : ClearHistoryController(api(), AuthService::instance(), InteractionsStore::instance(),
                             ContinueWatching::instance(), parent)
{
}

ClearHistoryController::ClearHistoryController(ApiClient &client, AuthService &auth, InteractionsStore &store,
                                               ContinueWatching &continueWatching, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_auth(auth)
    , m_store(store)
    , m_continue(continueWatching)
{
}

QString ClearHistoryController::clearingWord() const
{
    return m_clearing ? pathWord(*m_clearing) : QString();
}

void ClearHistoryController::setClearing(std::optional<Interaction> kind)
{
    if (m_clearing == kind)
        return;
    m_clearing = kind;
    emit clearingChanged();
}

void ClearHistoryController::clear(const QString &kind)
{
    // An unknown word does nothing. The returned task is dropped on purpose: a QCoro task starts
    // at once and runs on without being awaited.
    if (const std::optional<Interaction> k = interactionFromPathWord(kind))
        clear(*k);
}

QCoro::Task<void> ClearHistoryController::clear(Interaction kind)
{
    // Tested and set before the first co_await, so a second call on the same thread can't slip in
    // between.
    if (m_clearing)
        co_return;
    // Members are reached through this, which may be gone after a suspension, so what is needed
    // later is copied to locals now.
    QPointer<ClearHistoryController> self(this);
    // The services outlive any card; the card may not.
    ApiClient &client = m_client;
    AuthService &auth = m_auth;
    InteractionsStore &store = m_store;
    ContinueWatching &continueWatching = m_continue;
    const int session = auth.session();
    setClearing(kind);

    // Stays empty when the request throws, which keeps a failure apart from a clear that succeeded
    // and removed 0 marks.
    std::optional<qint64> removed;
    try {
        removed = co_await clearOnService(kind, client);
    } catch (...) {
    }
    if (!removed) {
        if (!self)
            co_return;
        setClearing(std::nullopt);
        showAppSnackBar(m_view, {failureTitle(kind), QStringLiteral("The server refused. Nothing was changed — try again."),
                                 AppSnackKind::Error, {}});
        co_return;
    }
    // Another account's marks are not this clear's to touch.
    if (auth.session() == session) {
        store.clearKind(kind);
        if (kind == Interaction::watched)
            co_await continueWatching.clearLocal();
    }
    // The waits above may have outlived the card, so self is tested before a member is touched.
    if (!self)
        co_return;
    setClearing(std::nullopt);
    // Compared again because the account may have changed during clearLocal; the clearing state is
    // reset first in either case.
    if (auth.session() != session)
        co_return;
    showAppSnackBar(m_view, {successTitle(kind), successDetail(kind, *removed), AppSnackKind::Success, {}});
}

// Watched gives a line even for 0, since Continue watching was emptied all the same; the other
// kinds give none. For liked, 1 gives "1 like" and 3 gives "3 likes".
QString ClearHistoryController::successDetail(Interaction kind, qint64 n)
{
    switch (kind) {
    case Interaction::watched:
        if (n == 0)
            return QStringLiteral("Continue watching is empty on this device.");
        return (n == 1 ? QStringLiteral("1 watched mark") : QStringLiteral("%1 watched marks").arg(n))
             + QStringLiteral(" removed from your account, and this device's Continue watching is empty.");
    case Interaction::liked:
        return n == 0 ? QString() : QStringLiteral("%1 %2 removed from your account.").arg(n).arg(n == 1 ? "like" : "likes");
    case Interaction::watchlist:
        break;
    }
    return n == 0 ? QString() : QStringLiteral("%1 %2 removed from your account.").arg(n).arg(n == 1 ? "title" : "titles");
}

QString ClearHistoryController::failureTitle(Interaction kind)
{
    switch (kind) {
    case Interaction::watchlist:
        return QStringLiteral("Couldn't clear your watchlist");
    case Interaction::watched:
        return QStringLiteral("Couldn't clear watched history");
    case Interaction::liked:
        break;
    }
    return QStringLiteral("Couldn't clear likes");
}

QString ClearHistoryController::successTitle(Interaction kind)
{
    switch (kind) {
    case Interaction::watchlist:
        return QStringLiteral("Watchlist cleared");
    case Interaction::watched:
        return QStringLiteral("Watched history cleared");
    case Interaction::liked:
        break;
    }
    return QStringLiteral("Likes cleared");
}

#include "moc_clear_history_controller.cpp"
