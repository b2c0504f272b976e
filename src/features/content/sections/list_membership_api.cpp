/*
 * Fetches the ids of the lists that hold a title, keeping the parsing apart from the request so it
 * can run on any JSON answer.
 */
#include "features/content/sections/list_membership_api.h"

#include "core/utils/json.h"

QSet<qint64> listIdsFrom(const Json &answer)
{
    QSet<qint64> ids;
    if (!answer.is_object())
        return ids;
    // For example [7, "7", null] gives {7}.
    for (const Json &entry : jsonListOf(jsonAt(answer, "listIds"), "listIds"))
        if (entry.is_number() || entry.is_string())
            if (const auto id = apiInt(entry))
                ids.insert(*id);
    return ids;
}

QCoro::Task<QSet<qint64>> fetchListsContaining(qint64 contentId, ApiClient &client)
{
    const Json answer = co_await client.getJson(QStringLiteral("/api/lists/content/") + QString::number(contentId));
    co_return listIdsFrom(answer);
}
