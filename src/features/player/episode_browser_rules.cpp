/*
 * Turns catalogue, metadata and resume data into the offsets and texts of an episode browser, with
 * no state kept between calls. For a card, the metadata that episodeMetaFor finds feeds both the
 * title and the second line, and the season's audio summary enters that line as a ready string. A
 * missing value travels as an empty optional, which lets the caller leave that part out.
 */
#include "features/player/episode_browser_rules.h"

#include "features/player/data/audio_tags.h"
#include "features/player/data/stream_option.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCardPitch = 342; // a 320 px card and its 22 px gap
constexpr double kGap = 22;
constexpr double kRowPitch = 276; // a 252 px card and the 24 px between rows

} // namespace

int episodeGridColumns(double width)
{
    // N cards have only N - 1 gaps between them, so one gap is added to the width before dividing:
    // 1004 px gives 1026 / 342 = 3 columns, 1003 px still gives 2.
    return std::max(2, int(std::floor((width + kGap) / kCardPitch)));
}

double episodeScrollOffset(int playingIndex, int columns, bool wide)
{
    // Integer division drops the remainder and so yields the row: index 7 in 3 columns is row 2,
    // at 552 px. The max keeps a column count of 0 from dividing by zero.
    if (wide)
        return double(playingIndex / std::max(1, columns)) * kRowPitch;
    return double(playingIndex) * kCardPitch;
}

std::optional<double> episodeProgressFor(const std::optional<ContinueEntry> &entry, const QString &shownKey, int index)
{
    if (!entry)
        return std::nullopt;
    return entry->episodeProgress(shownKey, index);
}

std::optional<EpisodeMeta> episodeMetaFor(const EpisodeMetaMap &meta, const StreamEpisode &episode, int index,
                                          std::optional<qint64> shownSeason)
{
    if (meta.isEmpty())
        return std::nullopt;
    // The parsed pair holds the episode first and the season second, while metaKey takes the
    // season first. A label that parses but finds no metadata still falls through to the lookup by
    // place.
    if (const auto parsed = parseEpisodeLabel(episode.label)) {
        const auto it = meta.constFind(WatchApi::metaKey(parsed->second, parsed->first));
        if (it != meta.cend())
            return *it;
    }
    if (shownSeason) {
        // Places count from 0 and episodes from 1, so index 0 looks up episode 1.
        const auto it = meta.constFind(WatchApi::metaKey(*shownSeason, index + 1));
        if (it != meta.cend())
            return *it;
    }
    return std::nullopt;
}

QString episodeCardTitle(const std::optional<EpisodeMeta> &meta, const StreamEpisode &episode)
{
    if (meta && meta->title) {
        // A title of nothing but spaces counts as missing.
        const QString title = meta->title->trimmed();
        if (!title.isEmpty())
            return title;
    }
    return episode.label.isEmpty() ? episode.name : episode.label;
}

std::optional<QString> episodeCardSub(const std::optional<EpisodeMeta> &meta, const StreamEpisode &episode,
                                      const std::optional<QString> &audio)
{
    std::optional<QString> first = meta ? meta->runtimeLabel() : std::nullopt;
    if (!first)
        first = formatSize(episode.sizeBytes);
    QStringList parts;
    if (first)
        parts << *first;
    if (audio)
        parts << *audio;
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> seasonAudioSummary(const std::optional<SeasonVariant> &variant)
{
    if (!variant)
        return std::nullopt;
    const AudioTags tags = parseAudioTags(variant->label, true);
    return audioSummary(tags.codes, tags);
}

QString seasonChipText(const std::optional<SeasonVariant> &variant)
{
    if (!variant)
        return QStringLiteral("Season");
    if (variant->season)
        return QStringLiteral("Season ") + QString::number(*variant->season);
    return variant->label.isEmpty() ? QStringLiteral("Season") : variant->label;
}

QString seasonRowLabel(const SeasonVariant &variant)
{
    if (variant.season)
        return QStringLiteral("Season ") + QString::number(*variant.season);
    return variant.label;
}

bool seasonIsCurrent(const SeasonVariant &variant, std::optional<qint64> current)
{
    return variant.season == current;
}

double seasonOverlayOpeningOffset(const QList<SeasonVariant> &seasons, std::optional<qint64> current)
{
    // The first match wins when several variants share a season; a match at index 2 gives 124.8.
    // Without a match the list opens at its top.
    for (qsizetype i = 0; i < seasons.size(); ++i)
        if (seasonIsCurrent(seasons[i], current))
            return double(i) * kSeasonRowHeight;
    return 0;
}
