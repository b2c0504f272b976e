/*
 * Fetches a batch of public list cards and a single list's page, each with its own fixed limit. An
 * answer that is not an object raises FormatError for the public lists but a 404 ApiException for
 * a single list, so callers see a list that is not there.
 */
#include "core/catalogue/lists_api.h"

#include "core/utils/json.h"

namespace {

constexpr int kPublicListsLimit = 24;
// A longer list can come back cut, so ApiListDetail::content may hold fewer titles than itemCount
// says.
constexpr int kListDetailLimit = 60;

} // namespace

QCoro::Task<ApiListPage> fetchPublicLists(QString sort, QString type, ApiClient &client)
{
    const QueryItems query{{QStringLiteral("type"), type},
                           {QStringLiteral("sort"), sort},
                           {QStringLiteral("limit"), QString::number(kPublicListsLimit)}};
    const Json answer = co_await client.getJson(QStringLiteral("/api/lists/public"), query);
    if (!answer.is_object())
        throw FormatError("expected an object answer from /api/lists/public");
    ApiListPage page;
    page.items = jsonRowsOf<ApiList>(jsonAt(answer, "items"), "items");
    page.total = pageTotal(answer, page.items.size());
    co_return page;
}

QCoro::Task<ApiListDetail> fetchListDetail(qint64 listId, ApiClient &client, bool fresh)
{
    const QueryItems query{{QStringLiteral("limit"), QString::number(kListDetailLimit)}};
    const QString path = QStringLiteral("/api/lists/") + QString::number(listId);
    // A read without retry is also one without the caches.
    auto get = client.getJson(path, query, !fresh);
    const Json answer = co_await std::move(get);
    if (!answer.is_object())
        throw ApiException(QStringLiteral("List not found"), 404);
    co_return ApiListDetail::fromJson(answer);
}
