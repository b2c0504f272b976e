/*
 * Talks to the service about saved franchises, saved lists and votes. Both reads run through
 * savedIds, which awaits the answer, lets idsOf turn it into a set and logs a failure instead of
 * passing it on. The save and unsave calls build a path from the id and return the client's task
 * unawaited, so their errors surface where the caller awaits it.
 */
#include "core/catalogue/saved_api.h"

#include "core/utils/json.h"
#include "core/utils/log.h"

// Takes a bare list or an object wrapping one, with entries as numbers or objects: {"items": [5,
// {"listId": 7}, 5]} gives 5 and 7. Entries of another kind are skipped.
QSet<qint64> SavedApi::idsOf(const Json &answer)
{
    const Json &list =
        answer.is_object() ? jsonFirstPresent(answer, {"ids", "items", "lists", "franchises"}) : answer;
    QSet<qint64> ids;
    for (const Json &entry : jsonListOf(list, "ids")) {
        if (entry.is_number()) {
            if (const auto id = jsonWholeOf(entry, "ids"))
                ids.insert(*id);
        } else if (entry.is_object()) {
            const Json &value = jsonFirstPresent(entry, {"id", "listId", "franchiseId"});
            if (const auto id = jsonWholeOf(value, "id"))
                ids.insert(*id);
        }
    }
    return ids;
}

// path is taken by value so the coroutine keeps its own copy while suspended; client is only
// referenced and must outlive the task.
QCoro::Task<QSet<qint64>> SavedApi::savedIds(QString path, ApiClient &client)
{
    try {
        const Json answer = co_await client.getJson(path);
        co_return idsOf(answer);
    } catch (const ApiException &error) {
        qCInfo(lcApi).noquote() << "saved ids unavailable:" << error.faultClass();
    } catch (const std::exception &error) {
        qCInfo(lcApi).noquote() << "saved ids unreadable:" << error.what();
    }
    co_return QSet<qint64>{};
}

QCoro::Task<QSet<qint64>> SavedApi::franchises(ApiClient &client)
{
    return savedIds(QStringLiteral("/api/saved/franchises"), client);
}

QCoro::Task<QSet<qint64>> SavedApi::lists(ApiClient &client)
{
    return savedIds(QStringLiteral("/api/saved/lists"), client);
}

QCoro::Task<Json> SavedApi::saveFranchise(qint64 id, ApiClient &client)
{
    return client.postJson(QStringLiteral("/api/saved/franchises/") + QString::number(id));
}

QCoro::Task<Json> SavedApi::unsaveFranchise(qint64 id, ApiClient &client)
{
    return client.deleteJson(QStringLiteral("/api/saved/franchises/") + QString::number(id));
}

QCoro::Task<Json> SavedApi::saveList(qint64 id, ApiClient &client)
{
    return client.postJson(QStringLiteral("/api/saved/lists/") + QString::number(id));
}

QCoro::Task<Json> SavedApi::unsaveList(qint64 id, ApiClient &client)
{
    return client.deleteJson(QStringLiteral("/api/saved/lists/") + QString::number(id));
}

QCoro::Task<void> SavedApi::voteList(qint64 listId, int value, ApiClient &client)
{
    const QString path = QStringLiteral("/api/lists/") + QString::number(listId) + QStringLiteral("/vote");
    if (value != 0) {
        // Lives in the coroutine frame, so it stays valid until the awaited post ends.
        const Json body{{"value", value}};
        co_await client.postJson(path, body);
    } else {
        co_await client.deleteJson(path);
    }
}
