/*
 * Sends the search, popular-search and browse requests and turns the JSON answers into titles,
 * terms or a page. Each function awaits ApiClient::getJson, and an answer of the wrong outer shape
 * throws FormatError. Title rows then go through lenientContentRows, while popularTerms reads the
 * search terms itself.
 */
#include "core/catalogue/catalogue_api.h"

#include "core/utils/json.h"

namespace {

constexpr int kSearchLimit = 20;
constexpr int kPopularLimit = 8;

QStringList popularTerms(const Json &answer)
{
    const Json &list = answer.is_object()
                           ? jsonFirstPresent(answer, {"terms", "items", "popular", "results"})
                           : answer;
    // Null passes this check and ends as an empty list; a text or a number throws.
    if (!list.is_null() && !list.is_array())
        throw FormatError("expected a list of popular searches");
    QStringList terms;
    if (list.is_null())
        return terms;
    for (const Json &element : list) {
        // Elements that are neither text nor object are skipped, so the result can be shorter than
        // the list.
        QString term;
        if (element.is_string())
            term = toQString(element);
        else if (element.is_object())
            term = jsonTextOf(jsonFirstPresent(element, {"term", "query", "q", "title"}), "term").value_or(QString());
        else
            continue;
        if (!term.isEmpty())
            terms.append(term);
    }
    return terms;
}

} // namespace

// The text and type are taken by value because the coroutine needs its own copies across the
// co_await. The client is held by reference and must outlive the task.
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

QCoro::Task<QStringList> fetchPopularSearches(ApiClient &client)
{
    const QueryItems query{{QStringLiteral("limit"), QString::number(kPopularLimit)}};
    const Json answer = co_await client.getJson(QStringLiteral("/api/search/popular"), query);
    co_return popularTerms(answer);
}

QCoro::Task<ApiPage> fetchBrowse(QueryItems query, ApiClient &client)
{
    const Json answer = co_await client.getJson(QStringLiteral("/api/content/browse"), query);
    if (!answer.is_object())
        throw FormatError("expected an object answer from /api/content/browse");
    ApiPage page;
    page.items = lenientContentRows(jsonAt(answer, "items"), "items");
    // Has to follow the reading of the items, whose count stands in for a missing total; rows
    // skipped as malformed are not in that count.
    page.total = pageTotal(answer, page.items.size());
    page.capped = jsonBool(answer, "capped");
    co_return page;
}
