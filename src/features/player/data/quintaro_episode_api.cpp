/*
 * Gets titles, overviews, stills and durations for a title's episodes and hands them out as a map
 * keyed by season and episode number. episodeMeta looks in m_cache first, otherwise awaits the
 * JSON answer, has mapOf read it and stores the result. A std::exception from the request or the
 * reading is logged and turned into an empty map that is not stored, so callers need no error path
 * of their own.
 */
#include "features/player/data/quintaro_episode_api.h"

#include "core/site/site.h"
#include "features/player/data/player_data_log.h"

#include <QUrl>

#include <cmath>

namespace {

constexpr char kOriginalPath[] = "/original_untouched/";
constexpr char kMediumPath[] = "/medium_landscape/";

// A whole or real number, truncated; none for anything else.
std::optional<qint64> episodeNumber(const Json &value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // The bound lies just under 2^53, up to which a double holds whole numbers exactly, and it
        // keeps the cast within qint64. 3.9 gives 3; NaN and infinity give none.
        if (std::isfinite(d) && std::abs(d) < 9e15)
            return qint64(std::trunc(d));
    }
    return std::nullopt;
}

std::optional<QString> trimmedText(const Json &object, const char *key)
{
    auto text = jsonOptionalText(object, key);
    if (text)
        *text = text->trimmed();
    return text;
}

// Stricter than episodeNumber: null gives none, but a string or other non-number throws, which
// ends mapOf for the whole answer instead of skipping one entry.
std::optional<qint64> wholeNumber(const Json &object, const char *key)
{
    const Json &value = jsonAt(object, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number())
        throw FormatError(std::string(key) + " is not a number");
    return episodeNumber(value);
}

QString authorityOf(const QString &origin)
{
    const QUrl url(origin);
    if (url.host().isEmpty())
        return {};
    // QUrl reports port -1 when the origin names none, so the port is added only when it was
    // written out.
    return url.port() == -1 ? url.host() : url.host() + QLatin1Char(':') + QString::number(url.port());
}

} // namespace

// The later initialisers read m_config, not the moved-from parameter, so m_config must stay
// declared before m_imageHost and m_http.
QuintaroEpisodeApi::QuintaroEpisodeApi(Config config)
    : m_config(std::move(config)), m_imageHost(authorityOf(m_config.tvMazeImageOrigin)),
      m_http({m_config.origin, QByteArray(kUserAgent), m_config.limits})
{
}

QuintaroEpisodeApi &QuintaroEpisodeApi::instance()
{
    // Never destroyed: the network stack must not be torn down after the application object.
    static auto *api = new QuintaroEpisodeApi(Config{episodeGuideOrigin(), tvMazeImageOrigin()});
    return *api;
}

// The object is used again after the await, so it must outlive the task. The arguments are taken
// by value and stay valid while the coroutine is suspended.
QCoro::Task<EpisodeMetaMap> QuintaroEpisodeApi::episodeMeta(qint64 contentId, std::optional<qint64> season)
{
    const QString seasonText = season ? QString::number(*season) : QString();
    // Title 42 with season 3 gives "42:3" and without a season "42:", so an answer for all seasons
    // never stands in for one season's.
    const QString key = QString::number(contentId) + QLatin1Char(':') + seasonText;
    if (const auto hit = m_cache.constFind(key); hit != m_cache.cend())
        co_return *hit;
    QString path = QStringLiteral("/contents/") + QString::number(contentId) + QStringLiteral("/episode-guide");
    if (season)
        path += QStringLiteral("?season=") + seasonText;
    EpisodeMetaMap map;
    try {
        map = mapOf(co_await m_http.getJson(path));
    } catch (const std::exception &e) {
        // The guides simply show no titles or stills; nothing to report.
        qCDebug(lcPlayerData) << "episode guide unavailable:" << e.what();
        co_return EpisodeMetaMap();
    }
    m_cache.insert(key, map);
    co_return map;
}

EpisodeMetaMap QuintaroEpisodeApi::mapOf(const Json &answer) const
{
    EpisodeMetaMap map;
    // An answer of the wrong shape gives an empty map without throwing, so episodeMeta keeps it
    // like any other answer.
    if (!answer.is_object())
        return map;
    const Json &episodes = jsonAt(answer, "episodes");
    if (!episodes.is_array())
        return map;
    for (const Json &entry : episodes) {
        if (!entry.is_object())
            continue;
        const auto season = episodeNumber(jsonAt(entry, "season_number"));
        const auto number = episodeNumber(jsonAt(entry, "episode_number"));
        // The map key needs both numbers, so an entry lacking either is skipped and the rest are
        // still read.
        if (!season || !number)
            continue;
        EpisodeMeta meta;
        meta.season = int(*season);
        meta.number = int(*number);
        meta.title = trimmedText(entry, "title");
        meta.overview = trimmedText(entry, "overview");
        meta.still = jsonOptionalText(entry, "still");
        meta.mediumStill = mediumStillOf(meta.still);
        meta.durationSeconds = wholeNumber(entry, "duration_seconds");
        map.insert(WatchApi::metaKey(meta.season, meta.number), meta);
    }
    return map;
}

std::optional<QString> QuintaroEpisodeApi::mediumStillOf(const std::optional<QString> &still) const
{
    // The test for an empty host matters because contains() is true for an empty string, which
    // would let stills from other hosts through.
    if (!still || m_imageHost.isEmpty() || !still->contains(m_imageHost)
        || !still->contains(QLatin1String(kOriginalPath)))
        return std::nullopt;
    QString medium = *still;
    // Replaces by position so that only the first occurrence of the path segment changes; the rest
    // of the address stays as it was.
    medium.replace(medium.indexOf(QLatin1String(kOriginalPath)), int(qstrlen(kOriginalPath)),
                   QLatin1String(kMediumPath));
    return medium;
}
