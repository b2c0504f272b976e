#pragma once

#include "core/api/api_client.h"

#include <QCoroTask>
#include <QSet>

// The viewer's saved franchises and lists, and votes on lists. The writes go through postJson
// and deleteJson (retry on, memory cache emptied); their ApiException reaches the caller, who
// rolls the optimistic change back.
class SavedApi
{
public:
    SavedApi() = delete;

    // Never fail: any failure of the request or the reading gives the empty set.
    static QCoro::Task<QSet<qint64>> franchises(ApiClient &client = api());
    static QCoro::Task<QSet<qint64>> lists(ApiClient &client = api());

    static QCoro::Task<Json> saveFranchise(qint64 id, ApiClient &client = api());
    static QCoro::Task<Json> unsaveFranchise(qint64 id, ApiClient &client = api());
    static QCoro::Task<Json> saveList(qint64 id, ApiClient &client = api());
    static QCoro::Task<Json> unsaveList(qint64 id, ApiClient &client = api());
    // A value other than 0 is posted as {"value": value}; 0 deletes the vote.
    static QCoro::Task<void> voteList(qint64 listId, int value, ApiClient &client = api());

    // The id set of a saved-ids answer; throws FormatError on a wrong kind (exposed for tests).
    static QSet<qint64> idsOf(const Json &answer);

private:
    static QCoro::Task<QSet<qint64>> savedIds(QString path, ApiClient &client);
};
