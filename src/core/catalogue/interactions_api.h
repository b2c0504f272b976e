#pragma once

#include "core/api/api_client.h"
#include "core/catalogue/api_content.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The viewer's marks as id sets.
struct ApiInteractions
{
    QSet<qint64> watched;
    QSet<qint64> watchlist;
    QSet<qint64> liked;

    // An answer that is not an object gives three empty sets; a present value of the wrong
    // kind throws FormatError.
    static ApiInteractions fromJson(const Json &answer);
};

// Watched-title counts per franchise and per list.
struct CollectionProgress
{
    QHash<qint64, qint64> franchises;
    QHash<qint64, qint64> lists;
};

// "/api/interactions" through the cached road.
QCoro::Task<ApiInteractions> fetchInteractions(ApiClient &client = api());

// DELETE "/api/interactions/<kind>"; the number removed ("removed"; 0 when absent).
QCoro::Task<qint64> clearWatchedHistory(ApiClient &client = api());
QCoro::Task<qint64> clearWatchlistHistory(ApiClient &client = api());
QCoro::Task<qint64> clearLikedHistory(ApiClient &client = api());

// POST "/api/interactions/collection-progress" in passes of at most 60 ids of each kind,
// one after another; never fails: a failed pass is dropped. Both lists empty: no request.
QCoro::Task<CollectionProgress> fetchCollectionProgress(QList<qint64> franchiseIds = {},
                                                        QList<qint64> listIds = {},
                                                        ApiClient &client = api());

// GET "/api/interactions/<kind>" ("watched", "watchlist", "liked") with "limit" only when
// given: a bare list or one under "items"; rows that carry a title become titles, others are
// skipped, and a malformed title is skipped and logged. The total is the count kept.
QCoro::Task<ApiPage> fetchMyInteraction(QString kind, std::optional<int> limit = std::nullopt,
                                        ApiClient &client = api());
