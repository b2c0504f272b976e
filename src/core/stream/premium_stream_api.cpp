/*
 * Fetches the stream catalogue and a season's episodes by building a path under one shared prefix,
 * awaiting the client's JSON and handing it to the matching parser.
 */
#include "core/stream/premium_stream_api.h"

#include "core/utils/url.h"

namespace {

QString cataloguePath(qint64 contentId)
{
    return QStringLiteral("/api/premium/stream/") + QString::number(contentId);
}

} // namespace

QCoro::Task<StreamCatalogue> PremiumStreamApi::catalogue(qint64 contentId, ApiClient &client)
{
    const Json answer = co_await client.getJson(cataloguePath(contentId));
    co_return streamCatalogueFromJson(answer);
}

QCoro::Task<QList<StreamEpisode>> PremiumStreamApi::episodes(qint64 contentId, QString seasonKey,
                                                             ApiClient &client)
{
    // The key is checked before any request goes out, so a bad one fails without reaching the
    // client.
    const auto segment = pathSegment(seasonKey);
    if (!segment)
        throw ApiException(QStringLiteral("Invalid season key"));
    const Json answer =
        co_await client.getJson(cataloguePath(contentId) + QStringLiteral("/season/") + *segment);
    co_return streamEpisodesFromJson(answer);
}
