#include "core/catalogue/catalogue_api.h"

#include "core/utils/json.h"

namespace {

constexpr int kSearchLimit = 20;

} // namespace

QCoro::Task<QList<ApiContent>> fetchSearch(QString text, std::optional<QString> type,
                                           ApiClient &client)
{
    if (text.trimmed().isEmpty())
        co_return QList<ApiContent>{};
    QueryItems query{{QStringLiteral("q"), text},
                     {QStringLiteral("limit"), QString::number(kSearchLimit)}};
    if (type)
        query.append({QStringLiteral("content_type"), *type});
    const Json answer = co_await client.getJson(QStringLiteral("/api/search"), query);
    if (!answer.is_object())
        throw FormatError("expected an object answer from /api/search");
    co_return lenientContentRows(jsonAt(answer, "results"), "results");
}

QCoro::Task<ApiPage> fetchBrowse(QueryItems query, ApiClient &client)
{
    const Json answer = co_await client.getJson(QStringLiteral("/api/content/browse"), query);
    if (!answer.is_object())
        throw FormatError("expected an object answer from /api/content/browse");
    ApiPage page;
    page.items = lenientContentRows(jsonAt(answer, "items"), "items");
    page.total = pageTotal(answer, page.items.size());
    page.capped = jsonBool(answer, "capped");
    co_return page;
}
