/*
 * Picks the variant of a requested season that best continues the current choice. Resolution and
 * codec are read from the labels; a candidate agreeing in both wins, otherwise fallbackRank
 * decides. A season without variants leaves the key unchanged.
 */
#include "core/stream/season_variant.h"

#include "core/stream/release_names.h"

#include <algorithm>

namespace {

// 720p H.264 comes first, then 720p HEVC; after those the codec alone decides, so 1080p and 480p
// H.264 both rank 2.
int fallbackRank(const SeasonVariant &variant)
{
    const auto resolution = parseResolution(variant.label);
    const auto codec = parseCodec(variant.label);
    const bool is720 = resolution == QStringLiteral("720p");
    const bool h264 = codec == QStringLiteral("h264");
    const bool hevc = codec == QStringLiteral("hevc");
    if (is720 && h264)
        return 0;
    if (is720 && hevc)
        return 1;
    if (h264)
        return 2;
    if (hevc)
        return 3;
    return 4;
}

} // namespace

QString seasonVariantKeyFor(const SeriesCatalogue &catalogue, qint64 seasonNumber, const QString &currentKey)
{
    QList<SeasonVariant> candidates;
    for (const SeasonVariant &v : catalogue.seasons)
        if (v.season == seasonNumber)
            candidates << v;
    if (candidates.isEmpty())
        return currentKey;
    const auto current = catalogue.variant(currentKey);
    const std::optional<QString> label = current ? std::optional(current->label) : std::nullopt;
    const auto resolution = current ? parseResolution(label) : std::nullopt;
    const auto codec = current ? parseCodec(label) : std::nullopt;
    // Missing values compare equal: without a current variant, a candidate whose label names
    // neither resolution nor codec matches here, ahead of the ranking.
    for (const SeasonVariant &v : candidates)
        if (parseResolution(v.label) == resolution && parseCodec(v.label) == codec)
            return v.key;
    // Equal ranks keep catalogue order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SeasonVariant &a, const SeasonVariant &b) { return fallbackRank(a) < fallbackRank(b); });
    return candidates.first().key;
}
