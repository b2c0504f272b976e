/*
 * Ranks the copies of a film by turning each into a row of numbers, smaller being better, and
 * stable-sorting the rows. streamRankTerms builds a row from the tier helpers and the release-name
 * parsers, rankedCandidates sorts the rows and then lets sevenTwentyFirst lift a 720p copy, and
 * budgetedCandidates is a separate pass that reorders a list by link speed. bestVariantKey sorts
 * season variants the same way with a shorter row. The remaining functions choose the season and
 * episode to open, turn a probe into a speed and word the start-over question.
 */
#include "features/player/data/stream_ranking.h"

#include "core/catalogue/files_api.h"
#include "core/stream/release_names.h"
#include "features/player/data/audio_tags.h"

#include <cmath>

namespace {

constexpr qint64 kGiB = 1'073'741'824;

// Uses the given bitrate, else the average from size and runtime, else size alone. 4,500,000,000
// bytes over 6000 s give 6000 kbps, which is tier 1.
qint64 bitrateTier(std::optional<qint64> bitrateKbps, std::optional<qint64> durationSeconds, qint64 sizeBytes)
{
    std::optional<qint64> kbps;
    if (bitrateKbps && *bitrateKbps >= 1)
        kbps = bitrateKbps;
    else if (sizeBytes >= 1 && durationSeconds && *durationSeconds >= 1)
        kbps = sizeBytes * 8 / (*durationSeconds * 1000);
    if (kbps)
        return *kbps <= 5000 ? 0 : *kbps <= 10000 ? 1 : *kbps <= 20000 ? 2 : 3;
    // With neither bitrate nor size known, the copy lands in tier 1 instead of passing for a very
    // small file.
    if (sizeBytes < 1)
        return 1;
    // Multiplying before halving keeps the half: the limits are 6.5, 12.5 and 25 GiB, each
    // inclusive.
    if (sizeBytes <= 13 * kGiB / 2)
        return 0;
    if (sizeBytes <= 25 * kGiB / 2)
        return 1;
    if (sizeBytes <= 25 * kGiB)
        return 2;
    return 3;
}

// The order is a preference, not a scale: 720 gives 0, 1080 gives 1, 480 gives 2, 2160 gives 3,
// and 360 shares 4 with an unknown height. The 700 to 999 band is also the one sevenTwentyFirst
// looks for, so change both together.
qint64 heightTier(std::optional<int> height)
{
    if (!height)
        return 4;
    const int h = *height;
    if (h >= 700 && h <= 999)
        return 0;
    if (h >= 1000 && h <= 1439)
        return 1;
    if (h >= 400 && h <= 699)
        return 2;
    if (h >= 1440)
        return 3;
    return 4;
}

// An unknown or missing codec gets 2, ahead of av1. The match is case-sensitive, so it depends on
// the spelling parseCodec returns.
qint64 codecTier(const std::optional<QString> &codec)
{
    if (codec == QLatin1String("h264"))
        return 0;
    if (codec == QLatin1String("hevc"))
        return 1;
    if (codec == QLatin1String("av1"))
        return 3;
    return 2;
}

qint64 encoderTier(const std::optional<QString> &encoder)
{
    if (encoder == QLatin1String("Pahe"))
        return 0;
    if (encoder == QLatin1String("GalaxyRG"))
        return 1;
    if (encoder == QLatin1String("PSA"))
        return 2;
    if (encoder == QLatin1String("YTS"))
        return 3;
    return 4;
}

template<typename T>
void sortByTerms(QList<std::pair<T, RankTerms>> &pairs)
{
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto &a, const auto &b) { return compareRankTerms(a.second, b.second) < 0; });
}

} // namespace

// Both the height term and the 720p rule go through here, so they judge a copy by the same height.
std::optional<int> copyHeight(const std::optional<QString> &resolution, const QString &name)
{
    if (const auto h = resolutionHeight(resolution))
        return h;
    return resolutionHeight(parseResolution(name));
}

// Positions matter: sevenTwentyFirst reads terms 0 and 1 by index, so a new term must not shift
// them. Term 1 is the same for every copy here and so never separates two of them.
RankTerms streamRankTerms(std::optional<qint64> durationSeconds, bool hasSubtitles, qsizetype index, bool isHdr,
                          const QString &name, const std::optional<QString> &resolution, qint64 sizeBytes,
                          const StreamRankExtras &extras)
{
    const auto height = copyHeight(resolution, name);
    const auto encoder = parseEncoder(name);
    // An unknown height still counts as compact; only a known height below 700 rules it out.
    const bool compact = (encoder == QLatin1String("Pahe") || encoder == QLatin1String("PSA"))
                         && (!height || *height >= 700);
    return RankTerms{
        releaseGrade(name, extras.lowTrust, extras.source),
        1,
        decodeBurdenRank(name),
        compact ? 0 : 1,
        releaseSourceRank(name, extras.source),
        bitrateTier(extras.bitrateKbps, durationSeconds, sizeBytes),
        heightTier(height),
        codecTier(parseCodec(name)),
        (isHdr || isHdrRelease(name)) ? 1 : 0,
        encoderTier(encoder),
        editionNameRank(name),
        hasSubtitles ? 0 : 1,
        sizeBytes,
        qint64(index),
    };
}

QList<StreamCandidate> rankedCandidates(const QList<StreamCandidate> &candidates)
{
    QList<std::pair<StreamCandidate, RankTerms>> pairs;
    pairs.reserve(candidates.size());
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const StreamCandidate &c = candidates.at(i);
        pairs.append({c, streamRankTerms(c.durationSeconds, c.hasSubtitles, i, c.isHdr, c.name, c.resolution,
                                         c.sizeBytes, {.bitrateKbps = c.videoBitrateKbps, .lowTrust = false, .source = std::nullopt})});
    }
    // Must come before the 720p rule, which takes the first pair as the top copy and stops at the
    // first 720p copy it meets.
    sortByTerms(pairs);
    return sevenTwentyFirst<StreamCandidate>(
        pairs, [](const StreamCandidate &c) { return copyHeight(c.resolution, c.name); });
}

// Gives nothing when neither a bitrate nor size and runtime are usable; budgeted then puts the
// copy among those that do not fit. The division truncates: 2,000,000,000 bytes over 5400 s give
// 2962 kbps.
std::optional<qint64> candidateDemandKbps(const StreamCandidate &candidate)
{
    if (candidate.videoBitrateKbps && *candidate.videoBitrateKbps > 0)
        return candidate.videoBitrateKbps;
    if (candidate.sizeBytes > 0 && candidate.durationSeconds && *candidate.durationSeconds > 0)
        return candidate.sizeBytes * 8 / (*candidate.durationSeconds * 1000);
    return std::nullopt;
}

// A link of 8000 leaves a budget of 6000, so demands of 9000, 5000, none and 6000 come out as
// 5000, 6000, 9000, none.
QList<StreamCandidate> budgetedCandidates(const QList<StreamCandidate> &candidates, std::optional<qint64> linkKbps)
{
    return budgeted<StreamCandidate>(candidates, linkKbps, &candidateDemandKbps);
}

// As no file states a demand, none fits and none is lowest, so the order stays as given at any
// link speed.
QList<ApiFile> budgetedFiles(const QList<ApiFile> &files, std::optional<qint64> linkKbps)
{
    return budgeted<ApiFile>(files, linkKbps, [](const ApiFile &) { return std::optional<qint64>(); });
}

std::optional<QString> bestVariantKey(const SeriesCatalogue &catalogue, const std::optional<QString> &of)
{
    std::optional<QString> key = of;
    if (!key)
        key = catalogue.defaultSeasonKey;
    if (!key && !catalogue.seasons.isEmpty())
        key = catalogue.seasons.first().key;
    if (!key)
        return std::nullopt;
    // A season with fewer than two siblings leaves nothing to choose, so the starting key is
    // returned as it is.
    const QList<SeasonVariant> siblings = catalogue.siblingsOf(*key);
    if (siblings.size() < 2)
        return key;
    QList<std::pair<QString, RankTerms>> pairs;
    for (qsizetype i = 0; i < siblings.size(); ++i) {
        const SeasonVariant &v = siblings.at(i);
        const AudioTags tags = parseAudioTags(v.label, true);
        // The starting key only breaks ties after audio, height and codec, so the result may
        // differ from `of`. Height and codec are read from the label text.
        pairs.append({v.key, RankTerms{
                                 (tags.dual || tags.multi) ? 0 : 1,
                                 heightTier(resolutionHeight(parseResolution(v.label))),
                                 codecTier(parseCodec(v.label)),
                                 v.key == *key ? 0 : 1,
                                 qint64(i),
                             }});
    }
    sortByTerms(pairs);
    return pairs.first().first;
}

// A requested or saved key the catalogue knows is returned untouched, without looking for a better
// sibling. An unknown one is dropped and does not steer bestVariantKey.
std::optional<QString> seriesLaunchSeasonKey(const SeriesCatalogue &catalogue, const std::optional<QString> &requested,
                                             const std::optional<QString> &saved)
{
    if (requested && catalogue.variant(*requested))
        return requested;
    if (saved && catalogue.variant(*saved))
        return saved;
    return bestVariantKey(catalogue);
}

int seriesLaunchIndex(int episodeCount, std::optional<int> requested, std::optional<int> savedIndex,
                      const std::optional<QString> &savedSeasonKey, const QString &chosenKey)
{
    // A requested index out of range means 0 and does not fall back to the saved one: with 10
    // episodes, a request for 10 opens index 0 even if 4 was saved.
    if (requested)
        return *requested >= 0 && *requested < episodeCount ? *requested : 0;
    // A saved index only means something within its own season, so it is ignored when another
    // season was chosen.
    if (savedSeasonKey == chosenKey && savedIndex && *savedIndex >= 0 && *savedIndex < episodeCount)
        return *savedIndex;
    return 0;
}

std::optional<qint64> probeKbps(qint64 bytes, qint64 elapsedMs)
{
    if (bytes < kProbeMinBytes || elapsedMs < 1)
        return std::nullopt;
    // Bits per millisecond equal kilobits per second, so no further factor is needed: 1,000,000
    // bytes in 400 ms give 20000.
    return bytes * 8 / elapsedMs;
}

std::optional<QString> startOverText(int positionSeconds, int durationSeconds, const QString &title)
{
    // The duration is checked first because it is the divisor. Position 5700 of 6000 is exactly
    // 0.95 and still gets the question, with 5 minutes left.
    if (durationSeconds <= 0 || positionSeconds <= 0 || double(positionSeconds) / durationSeconds < 0.95)
        return std::nullopt;
    // Rounds to the nearest minute: 30 s left reads as 1 minute, 29 s as less than a minute. A
    // position past the end also takes the shorter wording.
    const long minutes = std::lround(double(durationSeconds - positionSeconds) / 60.0);
    const QString ending = QStringLiteral(" is left. Carry on from there, or start it again from the beginning?");
    if (minutes > 0)
        return QStringLiteral("About ") + QString::number(minutes) + QStringLiteral(" minute")
               + (minutes == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" of ") + title + ending;
    return QStringLiteral("Less than a minute of ") + title + ending;
}
