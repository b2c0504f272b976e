/*
 * Builds made-up episodic titles for two content ids: their downloadable variants, a season
 * catalogue, a file lookup and an episode guide. The variants are the root of the rest: the
 * catalogue summarises them, and the lookup searches them for a channel and message id. Nothing is
 * stored; each call rebuilds the same values from fixed tables and arithmetic, so ids handed out
 * by one call still resolve in a later one. The guide is written separately and has to be kept in
 * step with the tables by hand. An id that is not one of the two gives nullopt.
 */
#include "browser_fixtures.h"
#include "fixture_numbers.h"

namespace devsvc::streams {

namespace {

// Each title gets its own channel by subtracting its content id, so id 42 would give
// -1005000000042. The file lookup repeats the subtraction to recognise the title.
constexpr std::int64_t kChannelBase = -1005000000000LL;

struct Shape {
    const char *key;
    const char *label;
    std::optional<int> season;
    int episodes;
    const char *pattern; // {S} season, {E} episode
    const char *media;
    // May be true only when season is set, because make() dereferences the season for the label
    // without checking it.
    bool labelled;
};

Variant make(std::int64_t contentId, int index, const Shape &shape)
{
    Variant v;
    v.key = shape.key;
    v.label = shape.label;
    v.season = shape.season;
    for (int e = 1; e <= shape.episodes; ++e) {
        StreamFile file;
        file.channelId = kChannelBase - contentId;
        // The shape's position is part of the id: the first shape's episode 1 is 20001, the
        // second's episode 12 is 20112. Reordering the shapes renumbers their files, and a shape
        // with 100 or more episodes would run into the next one's ids.
        file.messageId = 20000 + index * 100 + e;
        std::string name = shape.pattern;
        for (auto [token, value] : {std::pair<std::string, std::string>{"{S}", twoDigits(shape.season.value_or(0))},
                                    std::pair<std::string, std::string>{"{E}", twoDigits(e)}})
            for (auto at = name.find(token); at != std::string::npos; at = name.find(token))
                name.replace(at, token.size(), value);
        file.name = name;
        // Sizes vary but repeat from run to run, from 400 to 899 megabytes plus a few odd bytes.
        // Index 1, episode 12 gives 37 + 276 = 313, so 713 megabytes and 49188 bytes.
        file.sizeBytes = (400 + (index * 37 + e * 23) % 500) * kMegabyte + e * 4099;
        file.media = shape.media;
        Json episode = Json::object();
        episode["channelId"] = file.channelId;
        episode["messageId"] = file.messageId;
        episode["name"] = file.name;
        episode["label"] = shape.labelled ? "S" + twoDigits(*shape.season) + "E" + twoDigits(e) : "";
        episode["sizeBytes"] = file.sizeBytes;
        episode["isLastEpisode"] = false;
        v.episodes.push_back(std::move(episode));
        v.files.push_back(std::move(file));
    }
    return v;
}

} // namespace

std::optional<std::vector<Variant>> browserSeriesVariants(std::int64_t contentId)
{
    std::vector<Shape> shapes;
    if (contentId == kBrowserSeries) {
        shapes = {
            {"s1-1080", "Season 1 1080p x265", 1, 12, "Larkspur.Row.S{S}E{E}.1080p.WEB-DL.x265-LRK.mkv", "sample_hevc.mkv", true},
            {"s1-720", "Season 1 720p x264", 1, 12, "Larkspur.Row.S{S}E{E}.720p.WEB-DL.x264-LRK.mkv", "sample.mp4", true},
            {"s2-1080", "Season 2 1080p x265", 2, 8, "Larkspur.Row.S{S}E{E}.1080p.WEB-DL.x265-LRK.mkv", "sample_hevc.mkv", true},
            {"s2-720", "Season 2 720p x264 Dual Audio [English-Hindi]", 2, 8,
             "Larkspur.Row.S{S}E{E}.720p.WEB-DL.x264.Dual.Audio-LRK.mkv", "sample.mp4", true},
            {"specials", "Specials", std::nullopt, 3, "Larkspur.Row.Special.{E}.720p.x264.mkv", "sample.mp4", false},
        };
    } else if (contentId == kBrowserTvMazeSeries) {
        shapes = {
            {"s1", "Season 1", 1, 4, "Elan.Vital.S{S}E{E}.720p.HDTV.x264.mkv", "sample.mp4", true},
            {"s2", "Season 2", 2, 1, "Elan.Vital.S{S}E{E}.720p.HDTV.x264.mkv", "sample.mp4", true},
        };
    } else {
        return std::nullopt;
    }
    std::vector<Variant> variants;
    for (std::size_t i = 0; i < shapes.size(); ++i)
        variants.push_back(make(contentId, int(i), shapes[i]));
    return variants;
}

std::optional<Json> browserSeriesCatalogue(std::int64_t contentId)
{
    const auto variants = browserSeriesVariants(contentId);
    if (!variants)
        return std::nullopt;
    Json seasons = Json::array();
    std::string last;
    // Shapes without a season are passed over for the last key, so trailing specials don't take
    // it: the first series ends on "s2-720".
    for (const Variant &v : *variants) {
        seasons.push_back(Json{{"key", v.key},
                               {"label", v.label},
                               {"season", v.season ? Json(*v.season) : Json(nullptr)},
                               {"episodeCount", v.episodes.size()}});
        if (v.season)
            last = v.key;
    }
    return Json{{"kind", "episodic"},
                {"seasons", std::move(seasons)},
                {"defaultSeasonKey", variants->front().key},
                {"lastSeasonKey", last}};
}

// The content id can't be read from the request, so both known titles are tried by their channel.
std::optional<StreamFile> browserFileFor(std::int64_t channelId, std::int64_t messageId)
{
    for (std::int64_t id : {kBrowserSeries, kBrowserTvMazeSeries}) {
        if (channelId != kChannelBase - id)
            continue;
        // Held in a local: a range over the temporary's contents would outlive it.
        const auto variants = browserSeriesVariants(id);
        if (!variants)
            continue;
        for (const Variant &v : *variants)
            for (const StreamFile &file : v.files)
                if (file.messageId == messageId)
                    return file;
    }
    return std::nullopt;
}

// An unlisted season, such as 3, yields an empty episode list rather than nullopt.
std::optional<Json> browserEpisodeGuide(std::int64_t contentId, std::optional<int> season, const std::string &origin)
{
    if (contentId == kBrowserTvMazeSeries)
        return Json{{"content_id", contentId}, {"episodes", Json::array()}};
    if (contentId != kBrowserSeries)
        return std::nullopt;
    Json episodes = Json::array();
    for (int s : {1, 2}) {
        if (season && *season != s)
            continue;
        // These counts match the episode counts in the shapes above; change them together.
        for (int e = 1; e <= (s == 1 ? 12 : 8); ++e) {
            const std::string tag = "larkspur-" + std::to_string(s) + "-" + std::to_string(e);
            episodes.push_back(Json{
                {"season_number", s},
                {"episode_number", e},
                {"title", e == 3 ? "<b>Not</b> bold & plain" : "Lantern " + std::to_string(s) + "." + std::to_string(e)},
                {"overview", "The row wakes to a lantern lit at number " + std::to_string(e)
                                 + ". Neighbours gather, tea goes cold, and someone keeps a secret until the "
                                   "last train leaves the station."},
                {"still", origin + "/still/" + tag + ".jpg"},
                {"duration_seconds", 2640 + e * 60},
            });
        }
    }
    return Json{{"content_id", contentId}, {"episodes", std::move(episodes)}};
}

} // namespace devsvc::streams
