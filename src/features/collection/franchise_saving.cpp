/*
 * Holds the parts of saving that keep no state: a controller changes its set through with(),
 * awaits send() and shows what outcome() returns, calling with() again with the opposite flag
 * after a refusal.
 */
#include "features/collection/franchise_saving.h"

#include "core/api/api_client.h"
#include "core/catalogue/saved_api.h"

namespace FranchiseSaving {

QSet<qint64> with(const std::optional<QSet<qint64>> &ids, qint64 id, bool saved)
{
    // Works on a copy that the caller assigns back; adding a present id or removing an absent one
    // changes nothing.
    QSet<qint64> out = ids.value_or(QSet<qint64>{});
    if (saved)
        out.insert(id);
    else
        out.remove(id);
    return out;
}

QCoro::Task<bool> send(qint64 id, bool save, ApiClient &client)
{
    try {
        auto request = save ? SavedApi::saveFranchise(id, client) : SavedApi::unsaveFranchise(id, client);
        co_await std::move(request);
    } catch (...) {
        // A lost connection and a refusal both end as false, so callers can undo without a handler
        // of their own.
        co_return false;
    }
    co_return true;
}

AppSnackMessage signInFirst()
{
    return {QStringLiteral("Sign in first"), QStringLiteral("Saved franchises live with your account."),
            AppSnackKind::Info, {}};
}

AppSnackMessage outcome(bool save, bool took, const QString &name)
{
    if (!took)
        return {QStringLiteral("That didn't save"), QStringLiteral("Check your connection and try again."),
                AppSnackKind::Error, {}};
    return {save ? QStringLiteral("Franchise saved") : QStringLiteral("Franchise removed"), name, AppSnackKind::Success,
            {}};
}

} // namespace FranchiseSaving
