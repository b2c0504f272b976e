/*
 * Reads and clears the viewer's watched, watchlist and liked marks and gathers watch counts per
 * collection. Ids from loosely shaped JSON are filtered before they reach the sets and hashes.
 * Failure is handled at three levels: fetchInteractions lets errors through, fetchMyInteraction
 * drops single malformed rows, and fetchCollectionProgress drops a whole pass and carries on, so
 * its result may be partial.
 */
#include "core/catalogue/interactions_api.h"

#include "core/catalogue/fetch_support.h"
#include "core/utils/json.h"
#include "core/utils/log.h"

namespace {

constexpr qsizetype kProgressChunk = 60;

QSet<qint64> markedIds(const Json &answer, const char *kind)
{
    QSet<qint64> ids;
    // Entries may be bare numbers or objects with content_id: 7 and {"content_id": 7} both yield
    // 7. Strings and other kinds leave id unset and are skipped, while a missing content_id
    // becomes 0 and is refused below.
    for (const Json &entry : jsonListOf(jsonAt(answer, kind), kind)) {
        std::optional<qint64> id;
        if (entry.is_number())
            id = jsonWholeOf(entry, kind);
        else if (entry.is_object())
            id = jsonWhole(entry, "content_id").value_or(0);
        // An id past 2^53 would mark another title in the views.
        if (id && *id != 0 && isExactId(*id))
            ids.insert(*id);
    }
    return ids;
}

// Takes kind by value so the coroutine frame owns it; the public wrappers are not coroutines and
// return while the task may still be waiting.
QCoro::Task<qint64> clearInteractionHistory(QString kind, ApiClient &client)
{
    const Json answer = co_await client.deleteJson(QStringLiteral("/api/interactions/") + kind);
    if (!answer.is_object())
        co_return 0;
    co_return jsonWhole(answer, "removed").value_or(0);
}

// Member names that are whole numbers, with number values made whole; everything else is
// left out.
void addProgress(QHash<qint64, qint64> &into, const Json &map)
{
    if (!map.is_object())
        return;
    for (const auto &[name, value] : map.items()) {
        // JSON member names are text, so the name is wrapped as a JSON string for apiInt to parse:
        // "42": 3 stores 3 under 42.
        const auto id = apiInt(Json(name));
        if (!id || !value.is_number())
            continue;
        // Tests for presence, not value, so a count of 0 is stored.
        if (const auto count = apiInt(value))
            into.insert(*id, *count);
    }
}

Json idArray(const QList<qint64> &ids)
{
    Json out = Json::array();
    for (qint64 id : ids)
        out.push_back(id);
    return out;
}

} // namespace

ApiInteractions ApiInteractions::fromJson(const Json &answer)
{
    if (!answer.is_object())
        return {};
    return {markedIds(answer, "watched"), markedIds(answer, "watchlist"), markedIds(answer, "liked")};
}

QCoro::Task<ApiInteractions> fetchInteractions(ApiClient &client)
{
    const Json answer = co_await client.getJson(QStringLiteral("/api/interactions"));
    co_return ApiInteractions::fromJson(answer);
}

QCoro::Task<qint64> clearWatchedHistory(ApiClient &client)
{
    return clearInteractionHistory(QStringLiteral("watched"), client);
}

QCoro::Task<qint64> clearWatchlistHistory(ApiClient &client)
{
    return clearInteractionHistory(QStringLiteral("watchlist"), client);
}

QCoro::Task<qint64> clearLikedHistory(ApiClient &client)
{
    return clearInteractionHistory(QStringLiteral("liked"), client);
}

QCoro::Task<CollectionProgress> fetchCollectionProgress(QList<qint64> franchiseIds,
                                                        QList<qint64> listIds, ApiClient &client)
{
    CollectionProgress progress;
    if (franchiseIds.isEmpty() && listIds.isEmpty())
        co_return progress;
    // Rounds up by adding one: 61 ids give 2 passes. 120 give 3, the last with two empty chunks,
    // which the break below ends without a request.
    const qsizetype passes = std::max(franchiseIds.size(), listIds.size()) / kProgressChunk + 1;
    for (qsizetype pass = 0; pass < passes; ++pass) {
        const qsizetype from = pass * kProgressChunk;
        // mid past the end gives an empty list, so the shorter id list simply runs out while the
        // longer one continues.
        const QList<qint64> listChunk = listIds.mid(from, kProgressChunk);
        const QList<qint64> franchiseChunk = franchiseIds.mid(from, kProgressChunk);
        if (listChunk.isEmpty() && franchiseChunk.isEmpty())
            break;
        Json body = Json::object();
        if (!listChunk.isEmpty())
            body["listIds"] = idArray(listChunk);
        if (!franchiseChunk.isEmpty())
            body["franchiseIds"] = idArray(franchiseChunk);
        try {
            // A read dressed as a POST: retried like one, and it must not empty the memory cache
            // of catalogue answers.
            const Json answer = co_await client.postJsonRead(
                QStringLiteral("/api/interactions/collection-progress"), body);
            if (answer.is_object()) {
                addProgress(progress.lists, jsonAt(answer, "lists"));
                addProgress(progress.franchises, jsonAt(answer, "franchises"));
            }
        } catch (const std::exception &error) {
            // Ids of a dropped pass can be absent from the hashes, which does not mean a count of
            // 0.
            qCInfo(lcApi).noquote() << "collection progress pass dropped:" << error.what();
        }
    }
    co_return progress;
}

QCoro::Task<ApiPage> fetchMyInteraction(QString kind, std::optional<int> limit, ApiClient &client)
{
    const QString path = QStringLiteral("/api/interactions/")
                         + fetch::segmentOrNotFound(kind, QStringLiteral("Not found"));
    QueryItems query;
    if (limit)
        query.append({QStringLiteral("limit"), QString::number(*limit)});
    const Json answer = co_await client.getJson(path, query);
    const Json &rows = answer.is_object() ? jsonAt(answer, "items") : answer;
    ApiPage page;
    if (!rows.is_array())
        co_return page;
    for (const Json &row : rows) {
        if (!row.is_object() || jsonAt(row, "title").is_null())
            continue;
        // Only FormatError is caught, so other failures still end the call.
        try {
            page.items.append(ApiContent::fromJson(row));
        } catch (const FormatError &error) {
            qCInfo(lcApi).noquote() << "skipped a malformed row:" << error.what();
        }
    }
    page.total = page.items.size();
    co_return page;
}
