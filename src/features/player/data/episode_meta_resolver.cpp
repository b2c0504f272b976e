/*
 * Looks up a series' episode metadata and shares one task among callers with the same key. resolve
 * and prefetch both go through shared, which starts fetch only when m_inFlight has no entry for
 * the key; fetch asks the guide first and TVmaze second. The table has no lock, so calls must stay
 * on one thread.
 */
#include "features/player/data/episode_meta_resolver.h"

#include "features/player/data/quintaro_episode_api.h"
#include "features/player/data/tv_maze_api.h"

EpisodeMetaResolver::EpisodeMetaResolver(QuintaroEpisodeApi &guide, TvMazeApi &tvMaze)
    : m_guide(guide), m_tvMaze(tvMaze)
{
}

EpisodeMetaResolver &EpisodeMetaResolver::instance()
{
    static auto *resolver = new EpisodeMetaResolver(QuintaroEpisodeApi::instance(), TvMazeApi::instance());
    return *resolver;
}

QString EpisodeMetaResolver::resolveKey(std::optional<qint64> contentId, std::optional<qint64> season,
                                        const QString &title)
{
    // Absent parts stay empty but keep their bars: id 12, no season and " Example " give
    // "12||example", so a missing season differs from season 0.
    return (contentId ? QString::number(*contentId) : QString()) + QLatin1Char('|')
        + (season ? QString::number(*season) : QString()) + QLatin1Char('|') + title.trimmed().toLower();
}

SharedTask<EpisodeMetaMap> EpisodeMetaResolver::shared(std::optional<qint64> contentId,
                                                       std::optional<qint64> season, const QString &title)
{
    const QString key = resolveKey(contentId, season, title);
    if (const auto it = m_inFlight.constFind(key); it != m_inFlight.cend())
        return *it;
    SharedTask<EpisodeMetaMap> task(fetch(contentId, season, title));
    // Stored while the request may still be running, so that a second caller joins it instead of
    // starting another.
    m_inFlight.insert(key, task);
    return task;
}

QCoro::Task<EpisodeMetaMap> EpisodeMetaResolver::resolve(std::optional<qint64> contentId,
                                                         std::optional<qint64> season, QString title)
{
    const SharedTask<EpisodeMetaMap> task = shared(contentId, season, title);
    co_return co_await task;
}

void EpisodeMetaResolver::prefetch(std::optional<qint64> contentId, std::optional<qint64> season,
                                   const QString &title)
{
    shared(contentId, season, title);
}

// title is a copy because fetch can still be suspended after the caller's string is gone, as
// happens after prefetch returns.
QCoro::Task<EpisodeMetaMap> EpisodeMetaResolver::fetch(std::optional<qint64> contentId,
                                                       std::optional<qint64> season, QString title)
{
    if (contentId) {
        EpisodeMetaMap guide = co_await m_guide.episodeMeta(*contentId, season);
        if (!guide.isEmpty())
            co_return guide;
    }
    co_return co_await m_tvMaze.episodeMeta(title);
}
