#pragma once

#include "core/utils/shared_task.h"
#include "features/player/data/episode_meta.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <optional>

class QuintaroEpisodeApi;
class TvMazeApi;

// Episode metadata of a series: the service's own guide when it has one for the title, else
// TVmaze by the series title. One shared answer per (content id, season, title) for the whole
// process, so the guide, the episode browser and the player's warm-up send one request; an
// answer is never fetched again, even an empty one.
class EpisodeMetaResolver
{
public:
    EpisodeMetaResolver(QuintaroEpisodeApi &guide, TvMazeApi &tvMaze);

    static EpisodeMetaResolver &instance();

    QCoro::Task<EpisodeMetaMap> resolve(std::optional<qint64> contentId, std::optional<qint64> season,
                                        QString title);
    // Starts resolve without waiting; its answer waits in the table for the next caller.
    void prefetch(std::optional<qint64> contentId, std::optional<qint64> season, const QString &title);

    static QString resolveKey(std::optional<qint64> contentId, std::optional<qint64> season,
                              const QString &title);

private:
    QCoro::Task<EpisodeMetaMap> fetch(std::optional<qint64> contentId, std::optional<qint64> season,
                                      QString title);
    SharedTask<EpisodeMetaMap> shared(std::optional<qint64> contentId, std::optional<qint64> season,
                                      const QString &title);

    QuintaroEpisodeApi &m_guide;
    TvMazeApi &m_tvMaze;
    QHash<QString, SharedTask<EpisodeMetaMap>> m_inFlight;
};
