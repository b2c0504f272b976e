// Subtitles to save beside downloads: a title's subtitle library, the further subtitles of the
// service's releases and of OpenSubtitles, and any of them converted to WebVTT.
//   GET /svc/api/subtitles/<id>
//       {"movie": [...], "episodes": [...]}: film tracks eng, fre, one without a language or
//       label, one with only a language, one without a key and one with an empty key; episodes
//       S1E1, S1E2 (eng and ara), S3E4, one whose season is a text ("2") and one whose tracks all
//       lack a key. Keys are "subs/<id>/<place>/<language>.vtt".
//       990303: film tracks whose keys answer the converter's failures (below).
//   GET /svc/api/subtitles/<id>/releases        {"rows": [...]}: a forced, machine-translated
//       English row with a ".mkv" release name, a French row whose release is only spaces, a
//       row of another source; 990302 answers 500.
//   GET /svc/api/subtitles/<id>/opensubtitles   {"rows": [...]}: English (hearing impaired, a
//       resolution and a download count), "und", German and Spanish.
//   GET /svc/api/subtitles/<id>/file?path&format=vtt[&lang]
//       A key the title lists: WEBVTT text after leading white space (the key and "lang" in the
//       cue). Keys containing "extract<N>" answer {"state": "extracting"} for their first N
//       calls (per run; "extractalways" forever), "limit-extract" 429 with "extract_limit",
//       "limit-daily" 429 without it, "premium" 403, "signedout" 401. Unlisted keys: 404;
//       a format other than "vtt": 400.

#include "http_util.h"
#include "registry.h"
#include "state.h"

#include <map>
#include <regex>
#include <set>
#include <string>

namespace devsvc {

namespace {

constexpr long long kSpecialTitle = 990303;
constexpr long long kFailingReleases = 990302;

struct Calls {
    std::map<std::string, int> byKey;
};

Json track(const std::string &key, const char *language, const char *label)
{
    Json t{{"key", key}};
    if (language)
        t["language"] = language;
    if (label)
        t["label"] = label;
    return t;
}

std::string keyOf(long long id, const std::string &place, const std::string &language)
{
    return "subs/" + std::to_string(id) + "/" + place + "/" + language + ".vtt";
}

Json library(long long id)
{
    if (id == kSpecialTitle) {
        Json movie = Json::array();
        for (const char *name : {"extract3", "extractalways", "limit-extract", "limit-daily", "premium", "signedout"})
            movie.push_back(track(keyOf(id, "movie", name), "eng", name));
        return Json{{"movie", std::move(movie)}, {"episodes", Json::array()}};
    }
    Json movie = Json::array({track(keyOf(id, "movie", "fre"), "fre", "Français"),
                              track(keyOf(id, "movie", "eng"), "eng", "English"),
                              track(keyOf(id, "movie", "none"), nullptr, nullptr),
                              track(keyOf(id, "movie", "spa"), "spa", nullptr),
                              Json{{"language", "ger"}},
                              Json{{"key", ""}, {"language", "ita"}}});
    const auto episode = [](Json season, int number, Json tracks) {
        return Json{{"season", std::move(season)}, {"episode", number}, {"tracks", std::move(tracks)}};
    };
    Json episodes = Json::array(
        {episode(1, 1, Json::array({track(keyOf(id, "s01e01", "eng"), "eng", "English")})),
         episode(1, 2, Json::array({track(keyOf(id, "s01e02", "ara"), "ara", "Arabic"),
                                    track(keyOf(id, "s01e02", "eng"), "eng", "English")})),
         episode("2", 1, Json::array({track(keyOf(id, "s02e01", "eng"), "eng", "English")})),
         episode(3, 1, Json::array({Json{{"language", "eng"}}})),
         episode(3, 4, Json::array({track(keyOf(id, "s03e04", "eng"), "eng", "English")}))});
    return Json{{"movie", std::move(movie)}, {"episodes", std::move(episodes)}};
}

Json releaseRows(long long id)
{
    const std::string base = "rel/" + std::to_string(id) + "/";
    return Json{{"rows", Json::array({Json{{"key", base + "eng"}, {"source", "release"}, {"language", "eng"},
                                           {"label", "English"}, {"release", "Some.Film.2019.1080p.WEB.mkv"},
                                           {"forced", true}, {"machineTranslated", true}},
                                      Json{{"key", base + "fre"}, {"source", "release"}, {"language", "fre"},
                                           {"release", "   "}},
                                      Json{{"key", base + "other"}, {"source", "elsewhere"}, {"language", "eng"}}})}};
}

Json openSubtitleRows(long long id)
{
    const std::string base = "os/" + std::to_string(id) + "/";
    return Json{{"rows", Json::array({Json{{"key", base + "eng"}, {"source", "opensubtitles"}, {"language", "eng"},
                                           {"hearingImpaired", true}, {"resolution", "1080p"}, {"downloads", 120}},
                                      Json{{"key", base + "und"}, {"source", "opensubtitles"}, {"language", "und"}},
                                      Json{{"key", base + "ger"}, {"source", "opensubtitles"}, {"language", "ger"},
                                           {"label", "Deutsch"}},
                                      Json{{"key", base + "spa"}, {"source", "opensubtitles"}, {"language", "spa"}}})}};
}

// Every key the title's three listings name.
std::set<std::string> listedKeys(long long id)
{
    std::set<std::string> keys;
    const auto collect = [&keys](const Json &tracks) {
        for (const Json &t : tracks)
            if (t.is_object() && t.contains("key") && t["key"].is_string() && !t["key"].get<std::string>().empty())
                keys.insert(t["key"].get<std::string>());
    };
    const Json lib = library(id);
    collect(lib["movie"]);
    for (const Json &e : lib["episodes"])
        collect(e["tracks"]);
    collect(releaseRows(id)["rows"]);
    collect(openSubtitleRows(id)["rows"]);
    return keys;
}

void addSubtitlesRoutes(Routes &routes, State &state)
{
    routes.Get("/svc/api/subtitles/([0-9]{1,12})", [](const auto &request, auto &response) {
        sendJson(response, library(std::stoll(request.matches.str(1))));
    });
    routes.Get("/svc/api/subtitles/([0-9]{1,12})/releases", [](const auto &request, auto &response) {
        const long long id = std::stoll(request.matches.str(1));
        if (id == kFailingReleases)
            return sendError(response, 500, "releases unavailable");
        sendJson(response, releaseRows(id));
    });
    routes.Get("/svc/api/subtitles/([0-9]{1,12})/opensubtitles", [](const auto &request, auto &response) {
        sendJson(response, openSubtitleRows(std::stoll(request.matches.str(1))));
    });
    routes.Get("/svc/api/subtitles/([0-9]{1,12})/file", [&state](const auto &request, auto &response) {
        const long long id = std::stoll(request.matches.str(1));
        const std::string key = request.get_param_value("path");
        if (request.get_param_value("format") != "vtt")
            return sendError(response, 400, "format must be vtt");
        if (!listedKeys(id).contains(key))
            return sendError(response, 404, "no such subtitle");
        int calls = 0;
        {
            auto lock = state.lock();
            calls = ++state.data<Calls>().byKey[key];
        }
        static const std::regex extract("extract([0-9]+)");
        std::smatch match;
        if (key.find("extractalways") != std::string::npos
            || (std::regex_search(key, match, extract) && calls <= std::stoi(match.str(1))))
            return sendJson(response, Json{{"state", "extracting"}});
        if (key.find("limit-extract") != std::string::npos)
            return sendError(response, 429, "extract_limit: daily extractions used");
        if (key.find("limit-daily") != std::string::npos)
            return sendError(response, 429, "daily subtitle downloads used");
        if (key.find("premium") != std::string::npos)
            return sendError(response, 403, "premium required");
        if (key.find("signedout") != std::string::npos)
            return sendError(response, 401, "not signed in");
        const std::string lang = request.has_param("lang") ? request.get_param_value("lang") : "";
        response.set_content("\n  WEBVTT\n\n00:00.500 --> 00:05.000\nSubtitle " + key + (lang.empty() ? "" : " " + lang) + "\n",
                             "text/vtt; charset=utf-8");
    });
}

const AreaRegistrar subtitlesRegistrar("subtitles", addSubtitlesRoutes);

} // namespace

} // namespace devsvc
