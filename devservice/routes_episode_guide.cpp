// The service's episode guide, as its secondary API host serves it (the stand-in answers every
// origin on its one port).
//   GET /contents/<id>/episode-guide[?season=N]
//       {"episodes": [{"season_number", "episode_number", "title", "overview", "still",
//                      "duration_seconds"}]} of a catalogue series: two seasons of six episodes;
//       some numbers are reals (2.0), some titles carry blanks around them, some stills are on
//       the TVmaze-like image host ("/uploads/images/original_untouched/..."), the others on the
//       CDN. A film has an empty guide; an unknown id is 404.
//   Special ids (not in the catalogue):
//       7001  an empty guide (the client then asks TVmaze)
//       7002  an episode whose title is a number
//       7003  500
// Control:
//   GET /__control/episode-guide/examples  {"series", "film", "empty", "wrongType", "failing"}

#include "browser_fixtures.h"
#include "catalogue_fixtures.h"
#include "registry.h"

#include <charconv>

namespace devsvc {

namespace {

constexpr std::int64_t kEmptyGuide = 7001;
constexpr std::int64_t kWrongType = 7002;
constexpr std::int64_t kFailing = 7003;
constexpr int kSeasons = 2;
constexpr int kEpisodesPerSeason = 6;

using catalogue::Catalogue;

const catalogue::Title *firstTitle(bool series)
{
    for (const catalogue::Title &t : Catalogue::get().titles)
        if (t.series == series && t.id != catalogue::kMalformedId)
            return &t;
    return nullptr;
}

Json episodeEntry(const catalogue::Title &t, int season, int episode, const std::string &origin)
{
    const std::string tag = std::to_string(t.id) + "-" + std::to_string(season) + "-" + std::to_string(episode);
    Json e = Json::object();
    // The service writes some numbers as reals.
    e["season_number"] = episode % 3 == 0 ? Json(double(season)) : Json(season);
    e["episode_number"] = episode % 4 == 0 ? Json(double(episode)) : Json(episode);
    e["title"] = episode == 2 ? "  Chapter " + std::to_string(episode) + "  " : "Chapter " + std::to_string(episode);
    e["overview"] = " " + t.title + ", season " + std::to_string(season) + ", episode " + std::to_string(episode) + ". ";
    if (episode % 2 == 1)
        e["still"] = origin + "/uploads/images/original_untouched/" + std::to_string(t.id) + "/" + tag + ".jpg";
    else
        e["still"] = origin + "/still/" + tag + ".jpg";
    e["duration_seconds"] = episode == kEpisodesPerSeason ? Json(nullptr) : Json((t.runtime > 0 ? t.runtime : 45) * 60);
    return e;
}

Json guideOf(const catalogue::Title &t, std::optional<int> season, const std::string &origin)
{
    Json episodes = Json::array();
    if (t.series) {
        for (int s = 1; s <= kSeasons; ++s) {
            if (season && *season != s)
                continue;
            for (int e = 1; e <= kEpisodesPerSeason; ++e)
                episodes.push_back(episodeEntry(t, s, e, origin));
        }
    }
    return Json{{"content_id", t.id}, {"episodes", std::move(episodes)}};
}

std::optional<int> seasonParam(const httplib::Request &request)
{
    if (!request.has_param("season"))
        return std::nullopt;
    const std::string text = request.get_param_value("season");
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return -1; // no season of that name: an empty guide
    return value;
}

void addEpisodeGuideRoutes(Routes &routes, State &state)
{
    routes.Get("/contents/([0-9]+)/episode-guide", [&state](const auto &request, auto &response) {
        const std::int64_t id = std::stoll(request.matches[1].str());
        const std::string origin = catalogue::imageOrigin(request, state.options().tls);
        if (id == kEmptyGuide)
            return sendJson(response, Json{{"content_id", id}, {"episodes", Json::array()}});
        if (id == kWrongType) {
            Json entry{{"season_number", 1}, {"episode_number", 1}, {"title", 404}, {"overview", "x"}};
            return sendJson(response, Json{{"content_id", id}, {"episodes", Json::array({entry})}});
        }
        if (id == kFailing)
            return sendError(response, 500, "the guide is unavailable");
        if (auto browser = streams::browserEpisodeGuide(id, seasonParam(request), origin))
            return sendJson(response, *browser);
        const catalogue::Title *t = Catalogue::get().title(id);
        if (!t)
            return sendError(response, 404, "no such title");
        sendJson(response, guideOf(*t, seasonParam(request), origin));
    });

    routes.Get("/__control/episode-guide/examples", [](const auto &, auto &response) {
        const catalogue::Title *series = firstTitle(true);
        const catalogue::Title *film = firstTitle(false);
        sendJson(response, Json{{"series", series ? series->id : 0},
                                {"seriesTitle", series ? series->title : ""},
                                {"film", film ? film->id : 0},
                                {"empty", kEmptyGuide},
                                {"wrongType", kWrongType},
                                {"failing", kFailing}});
    });
}

const AreaRegistrar episodeGuideRegistrar("episode-guide", addEpisodeGuideRoutes);

} // namespace

} // namespace devsvc
