/*
 * Turns the home, watch-type, genre, trending, latest and top-rated endpoints into typed records,
 * one GET per call. Each fetch builds its path and query, awaits the JSON and passes it to a
 * reader. Strict readers let one bad row fail the call and lenient ones drop it, so two functions
 * on the same path can treat the same answer differently. Helpers work on references into the
 * answer, so the JSON must stay alive until the records are built.
 */
#include "core/catalogue/home_api.h"

#include "core/catalogue/fetch_support.h"
#include "core/utils/json.h"

namespace {

constexpr int kListingLimit = 48;

// Throws the 404 before a request is made, since callers build the path as an argument of getJson.
QString watchTypePath(const QString &slug)
{
    return QStringLiteral("/api/watch-type/")
           + fetch::segmentOrNotFound(slug, QStringLiteral("Watch type not found"));
}

QueryItems limitQuery(int limit)
{
    return {{QStringLiteral("limit"), QString::number(limit)}};
}

// Returns its own argument, so the result is valid only as long as the caller's answer; the
// endpoint name goes into the error text.
const Json &requireObject(const Json &answer, const char *what)
{
    if (!answer.is_object())
        throw FormatError(std::string("expected an object answer from ") + what);
    return answer;
}

// Slice name to titles, in the answer's order.
ContentSlices lenientSlices(const Json &answer, const char *what)
{
    ContentSlices slices;
    const Json &byType = jsonObjectOf(jsonAt(requireObject(answer, what), "byType"), "byType");
    for (const auto &[slice, titles] : byType.items())
        slices.append({QString::fromStdString(slice), lenientContentRows(titles, "byType")});
    return slices;
}

// The count of rows kept goes to pageTotal with the answer, so skipped rows are not in that count.
ApiPage lenientPage(const Json &answer, const char *what)
{
    ApiPage page;
    page.items = lenientContentRows(jsonAt(requireObject(answer, what), "content"), "content");
    page.total = pageTotal(answer, page.items.size());
    return page;
}

} // namespace

QCoro::Task<HomeData> fetchHome(ApiClient &client)
{
    // Read where the memory cache holds it: the answer is large, and a copy of our own would
    // only be read once, on the way to the first screen.
    auto reading = client.getJsonShared(QStringLiteral("/api/home"));
    // Keeps the pointer in the coroutine while requireObject and the row reader work on references
    // into *answer.
    const ApiClient::JsonPtr answer = co_await std::move(reading);
    HomeData home;
    home.rows = jsonRowsOf<ApiHomeRow>(jsonAt(requireObject(*answer, "/api/home"), "rows"), "rows");
    co_return home;
}

QCoro::Task<QList<ApiContent>> fetchWatchType(QString slug, int limit, ApiClient &client)
{
    const Json answer = co_await client.getJson(watchTypePath(slug), limitQuery(limit));
    const Json &titles = answer.is_object() ? jsonFirstPresent(answer, {"content", "items", "results"})
                                            : answer;
    co_return jsonRowsOf<ApiContent>(titles, "content");
}

QCoro::Task<ApiPage> fetchWatchTypePage(QString slug, int limit, ApiClient &client)
{
    const Json answer = co_await client.getJson(watchTypePath(slug), limitQuery(limit));
    co_return lenientPage(answer, "/api/watch-type/");
}

QCoro::Task<ApiPage> fetchWatchTypeListing(QString slug, QueryItems filters, ApiClient &client)
{
    const QString limitKey = QStringLiteral("limit");
    const QString limitValue = QString::number(kListingLimit);
    QueryItems query;
    // Lets the first limit take the value 48 in its place and drops later ones: genre=5, limit=10,
    // sort=new, limit=20 goes out as genre=5, limit=48, sort=new.
    bool limitPlaced = false;
    for (const auto &[key, value] : filters) {
        if (key == limitKey) {
            if (!limitPlaced)
                query.append({limitKey, limitValue});
            limitPlaced = true;
            continue;
        }
        query.append({key, value});
    }
    if (!limitPlaced)
        query.append({limitKey, limitValue});

    const Json answer = co_await client.getJson(watchTypePath(slug) + QStringLiteral("/content"), query);
    if (!answer.is_object())
        co_return ApiPage{};
    ApiPage page;
    // Strictness sits between that of the other two readers: text or null rows are passed over,
    // but an object that ApiContent::fromJson refuses ends the call.
    for (const Json &row : jsonListOf(jsonAt(answer, "content"), "content")) {
        if (row.is_object())
            page.items.append(ApiContent::fromJson(row));
    }
    page.total = pageTotal(answer, page.items.size());
    co_return page;
}

QCoro::Task<QList<ApiGenre>> fetchGenres(ApiClient &client)
{
    const Json answer = co_await client.getJson(QStringLiteral("/api/home/genres"));
    const Json &list = answer.is_object() ? jsonFirstPresent(answer, {"genres", "items"}) : answer;
    QList<ApiGenre> genres;
    for (const Json &row : jsonListOf(list, "genres")) {
        if (row.is_object())
            genres.append(ApiGenre::fromJson(row));
    }
    co_return genres;
}

// window goes out as given, so callers must pass a value the service knows.
QCoro::Task<ContentSlices> fetchTrending(int limit, QString window, ApiClient &client)
{
    const QueryItems query{{QStringLiteral("window"), window},
                           {QStringLiteral("limit"), QString::number(limit)}};
    const Json answer = co_await client.getJson(QStringLiteral("/api/home/trending"), query);
    co_return lenientSlices(answer, "/api/home/trending");
}

QCoro::Task<ContentSlices> fetchLatest(int limit, ApiClient &client)
{
    const Json answer = co_await client.getJson(QStringLiteral("/api/home/latest"), limitQuery(limit));
    co_return lenientSlices(answer, "/api/home/latest");
}

QCoro::Task<ApiPage> fetchTopRated(int limit, ApiClient &client)
{
    const Json answer = co_await client.getJson(QStringLiteral("/api/home/top-rated"), limitQuery(limit));
    co_return lenientPage(answer, "/api/home/top-rated");
}
