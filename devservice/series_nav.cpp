/*
 * Builds a fixed series from one small table of seasons and copies. navSeriesVariants expands each
 * table row into a variant that holds, for each episode, both the JSON shown to the client and the
 * matching stream file. The catalogue and the file lookup are both derived from that expansion, so
 * the ids a client reads in an episode are the ones navSeriesFile finds. Nothing is kept between
 * calls except the table, and the results are the same each time.
 */
#include "series_nav.h"
#include "fixture_numbers.h"

#include <cstdio>

namespace devsvc::streams {

namespace {

constexpr std::int64_t kNavChannel = -1004000000001LL;

// One row is one copy of a season. An empty season marks the specials, which changes both the file
// name and the label.
struct NavShape {
    const char *key;
    const char *label;
    std::optional<int> season;
    int episodes;
    const char *tag; // the release tag of its file names
    std::int64_t megabytes;
};

// Row order is part of the data: a row's position goes into its message ids, so inserting or
// moving a row renumbers the ones after it.
const std::vector<NavShape> &navShapes()
{
    static const std::vector<NavShape> shapes = {
        {"s1-1080", "Season 1 1080p x265", 1, 3, "1080p.WEB-DL.x265-NAV", 900},
        {"s1-720", "Season 1 720p x264", 1, 3, "720p.HDTV.x264-NAV", 420},
        {"s2-720", "Season 2 720p x264", 2, 2, "720p.HDTV.x264-NAV", 430},
        {"s2-1080", "Season 2 1080p x265", 2, 2, "1080p.WEB-DL.x265-NAV", 910},
        {"s3", "Season 3 720p HEVC", 3, 2, "720p.WEB.HEVC-NAV", 380},
        {"specials", "Specials", std::nullopt, 2, "480p.WEBRip.x264-NAV", 200},
    };
    return shapes;
}

} // namespace

std::vector<Variant> navSeriesVariants()
{
    std::vector<Variant> variants;
    int index = 0;
    for (const NavShape &shape : navShapes()) {
        Variant v;
        v.key = shape.key;
        v.label = shape.label;
        v.season = shape.season;
        for (int e = 1; e <= shape.episodes; ++e) {
            StreamFile file;
            file.channelId = kNavChannel;
            // Each row gets its own block of a hundred ids: the third row has index 2, so its
            // first episode is 30201. Ids stay unique as long as no row has more than 100
            // episodes.
            file.messageId = 30000 + index * 100 + e;
            file.name = "Lantern.Coast." + (shape.season ? "S" + twoDigits(*shape.season) : std::string("SP")) + "E"
                        + twoDigits(e) + "." + shape.tag + ".mkv";
            // The extra 4099 bytes per episode give the episodes of one row different sizes.
            file.sizeBytes = shape.megabytes * kMegabyte + e * 4099;
            file.media = "blocks_30s.mp4";
            Json episode = Json::object();
            episode["channelId"] = file.channelId;
            episode["messageId"] = file.messageId;
            episode["name"] = file.name;
            episode["label"] = shape.season ? "S" + std::to_string(*shape.season) + " E" + std::to_string(e)
                                            : "Special " + std::to_string(e);
            episode["sizeBytes"] = file.sizeBytes;
            // An empty season never equals 3, so the specials are not marked although they come
            // last in the table. Only episode 2 of season 3 is; a later season would need this
            // number changed.
            episode["isLastEpisode"] = shape.season == 3 && e == shape.episodes;
            v.episodes.push_back(std::move(episode));
            // The file is moved only after the JSON has copied its fields.
            v.files.push_back(std::move(file));
        }
        variants.push_back(std::move(v));
        ++index;
    }
    return variants;
}

Json navSeriesCatalogue()
{
    Json seasons = Json::array();
    for (const Variant &v : navSeriesVariants())
        seasons.push_back(Json{{"key", v.key},
                               {"label", v.label},
                               {"season", v.season ? Json(*v.season) : Json(nullptr)},
                               {"episodeCount", v.episodes.size()}});
    // Both keys are written out by hand and must match keys in the table; renaming a row means
    // changing them here too.
    return Json{{"kind", "episodic"}, {"seasons", std::move(seasons)}, {"defaultSeasonKey", "s1-1080"},
                {"lastSeasonKey", "s3"}};
}

std::optional<StreamFile> navSeriesFile(std::int64_t channelId, std::int64_t messageId)
{
    if (channelId != kNavChannel)
        return std::nullopt;
    // The variants are rebuilt for each lookup and vanish afterwards, so the match is returned as
    // a copy, not a reference.
    for (const Variant &v : navSeriesVariants())
        for (const StreamFile &file : v.files)
            if (file.messageId == messageId)
                return file;
    return std::nullopt;
}

} // namespace devsvc::streams
