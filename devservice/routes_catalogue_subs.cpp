// The library subtitles of a title, for Premium users (401 signed out, 403 without Premium).
//   GET /svc/api/premium/stream/<id>/catalogue-subs[?season=n&episode=m]
//       {"tracks": [...]}: en, eng-2, ara, ara-2, fa, fre, xx, one without a language (und), spa
//       whose lastCueMs (300,000) runs long past every test clip, and one entry that is a bare
//       text. Keys are "lib/<id>/film/<language>.vtt", or ".../s<n>e<m>/..." for an episode.
//   GET /svc/api/premium/stream/<id>/catalogue-subs/file?path=<key>
//       the WebVTT text of a listed key: cues of 2 s from 0.5 s to 60 s reading "Library <language>"
//       (and "s<n>e<m>" for an episode), fa's after two blank lines; the xx key answers an HTML
//       page instead; keys never
//       listed answer 404.

#include "accounts.h"
#include "registry.h"

#include <algorithm>
#include <cstdio>
#include <regex>

namespace devsvc {

namespace {

struct Listed {
    const char *language; // null: the entry has none
    const char *label;    // null: the entry has none
    std::optional<std::int64_t> lastCueMs;
};

const std::vector<Listed> &listed()
{
    static const std::vector<Listed> tracks{
        {"fre", "Français", 58'000},
        {"eng-2", "English SDH", 58'000},
        {"en", "English", 58'000},
        {"ara-2", "Arabic (2)", 58'000},
        {"ara", "Arabic", std::nullopt},
        {"fa", nullptr, 58'000},
        {"xx", "Broken", 58'000},
        {nullptr, "Unknown", 58'000},
        {"spa", "Spanish", 300'000},
    };
    return tracks;
}

std::string languageOf(const Listed &track)
{
    return track.language ? track.language : "und";
}

bool signedInPremium(const httplib::Request &request, httplib::Response &response, State &state)
{
    const auto user = sessionUser(request, state);
    if (!user) {
        sendJson(response, Json{{"message", "Sign in to stream"}}, 401);
        return false;
    }
    const Account *account = state.data<Accounts>().byId(*user);
    if (!account || !account->user.value("isPremium", false)) {
        sendJson(response, Json{{"message", "Premium is required to stream"}}, 403);
        return false;
    }
    return true;
}

// "film", or "s<n>e<m>" when both are given as whole numbers; none for anything else.
std::optional<std::string> scopeOf(const httplib::Request &request)
{
    const bool hasSeason = request.has_param("season");
    const bool hasEpisode = request.has_param("episode");
    if (!hasSeason && !hasEpisode)
        return "film";
    static const std::regex whole("[0-9]{1,4}");
    const std::string season = request.get_param_value("season");
    const std::string episode = request.get_param_value("episode");
    if (!hasSeason || !hasEpisode || !std::regex_match(season, whole) || !std::regex_match(episode, whole))
        return std::nullopt;
    return "s" + std::to_string(std::stoi(season)) + "e" + std::to_string(std::stoi(episode));
}

void addCatalogueSubsRoutes(Routes &routes, State &state)
{
    routes.Get("/svc/api/premium/stream/([0-9]{1,12})/catalogue-subs", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        if (!signedInPremium(request, response, state))
            return;
        const auto scope = scopeOf(request);
        if (!scope)
            return sendError(response, 400, "season and episode go together, as whole numbers");
        const std::string id = request.matches[1];
        Json tracks = Json::array();
        for (const Listed &track : listed()) {
            Json entry{{"key", "lib/" + id + "/" + *scope + "/" + languageOf(track) + ".vtt"}};
            if (track.language)
                entry["language"] = track.language;
            if (track.label)
                entry["label"] = track.label;
            if (track.lastCueMs)
                entry["lastCueMs"] = *track.lastCueMs;
            tracks.push_back(entry);
        }
        tracks.push_back("stray entry");
        sendJson(response, Json{{"tracks", tracks}});
    });

    routes.Get("/svc/api/premium/stream/([0-9]{1,12})/catalogue-subs/file", [&state](const auto &request,
                                                                                     auto &response) {
        auto guard = state.lock();
        if (!signedInPremium(request, response, state))
            return;
        static const std::regex keyForm("lib/([0-9]{1,12})/(film|s[0-9]{1,4}e[0-9]{1,4})/([a-z0-9-]{1,8})\\.vtt");
        std::smatch match;
        const std::string key = request.get_param_value("path");
        if (!std::regex_match(key, match, keyForm) || match[1] != request.matches[1].str())
            return sendError(response, 404, "no such subtitle");
        const std::string language = match[3];
        const std::string scope = match[2];
        bool known = false;
        for (const Listed &track : listed())
            known = known || languageOf(track) == language;
        if (!known)
            return sendError(response, 404, "no such subtitle");
        if (language == "xx") {
            response.set_content("<!doctype html><html><body>Moved</body></html>", "text/html");
            return;
        }
        std::string cue = "Library " + language;
        if (scope != "film")
            cue += " " + scope;
        // Farsi comes with blank lines before its header, as some uploads do.
        const std::string lead = language == "fa" ? "\n  \n" : "";
        // The same line in short cues, so a track added at any time shows its next cue soon.
        std::string body = lead + "WEBVTT\n";
        char times[64];
        for (int start = 500; start < 60'000; start += 2000) {
            const int end = std::min(start + 2000, 60'000);
            std::snprintf(times, sizeof times, "\n00:%02d:%02d.%03d --> 00:%02d:%02d.%03d\n", start / 60'000,
                          start / 1000 % 60, start % 1000, end / 60'000, end / 1000 % 60, end % 1000);
            body += times + cue + "\n";
        }
        response.set_content(body, "text/vtt");
    });
}

const AreaRegistrar catalogueSubsRegistrar("catalogue-subs", addCatalogueSubsRoutes);

} // namespace

} // namespace devsvc
