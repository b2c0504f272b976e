#pragma once

#include "core/stream/stream_catalogue.h"

#include "core/api/api_client.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// The two reads of the Premium stream catalogue. Transport and status failures arrive as
// ApiException, a wrongly typed value as FormatError; an answer that is not an object is an
// empty catalogue or an empty episode list, not a failure.
class PremiumStreamApi
{
public:
    PremiumStreamApi() = delete;

    // GET "/api/premium/stream/<contentId>" with the client's retries and memory cache.
    static QCoro::Task<StreamCatalogue> catalogue(qint64 contentId, ApiClient &client = api());
    // GET "/api/premium/stream/<contentId>/season/<seasonKey>", the key as one encoded path
    // segment. A key that cannot be one ("", ".", "..") fails with ApiException.
    static QCoro::Task<QList<StreamEpisode>> episodes(qint64 contentId, QString seasonKey,
                                                      ApiClient &client = api());
};
