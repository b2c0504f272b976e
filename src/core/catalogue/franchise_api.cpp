/*
 * Fetches the franchise cards and a single franchise's page as JSON and turns them into records,
 * with one shared 404 text for a key or an answer that gives no franchise.
 */
#include "core/catalogue/franchise_api.h"

#include "core/catalogue/fetch_support.h"
#include "core/utils/json.h"

namespace {

constexpr int kCardsLimit = 200;

QString notFound()
{
    return QStringLiteral("Franchise not found");
}

} // namespace

QCoro::Task<QList<ApiFranchise>> fetchFranchiseCards(ApiClient &client)
{
    const QueryItems query{{QStringLiteral("limit"), QString::number(kCardsLimit)}};
    const Json answer = co_await client.getJson(QStringLiteral("/api/franchise/cards"), query);
    const Json &list = answer.is_object() ? jsonFirstPresent(answer, {"franchises", "items"}) : answer;
    co_return jsonRowsOf<ApiFranchise>(list, "franchises");
}

QCoro::Task<ApiFranchiseDetail> fetchFranchiseDetail(QString key, ApiClient &client)
{
    // Built before the request, so a key that cannot be a path segment throws here and nothing is
    // sent.
    const QString path = QStringLiteral("/api/franchise/") + fetch::segmentOrNotFound(key, notFound());
    const Json answer = co_await client.getJson(path);
    if (!answer.is_object())
        throw ApiException(notFound(), 404);
    co_return ApiFranchiseDetail::fromJson(answer);
}
