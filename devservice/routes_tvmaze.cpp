// A TVmaze-like episode API and its image host (the stand-in answers every origin on its one
// port).
//   GET /search/shows?q=<title>   [{"score", "show": {"id", "name", "weight"}}] of the shows whose
//                                 plain name shares the query's first word
//   GET /shows/<id>/episodes      [{"id", "season", "number", "name", "runtime", "image", "summary"}]
//   GET /uploads/images/<size>/<path>.jpg   a still drawn on request
// The shows: "Elan Vital" (an accented query "Élan Vital" matches it exactly) beside a weightier
// "Elan Vital: The Making Of"; two "Harbor Lights" of the same weight (ambiguous); "Northern
// Line (UK)" (the country makes it a prefix match of "Northern Line"); "Loud Meadow" (no
// match for "Quiet Meadow").

#include "cdn_images.h"
#include "http_util.h"
#include "registry.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

namespace devsvc {

namespace {

struct Show {
    int id;
    const char *name;
    double weight;
};

constexpr Show kShows[] = {
    {101, "Elan Vital", 80},
    {102, "Elan Vital: The Making Of", 95},
    {103, "Harbor Lights", 60},
    {104, "Harbor Lights", 60},
    {105, "Northern Line (UK)", 70},
    {106, "Loud Meadow", 40},
};

// ASCII lower case with the accents of the fixtures' queries taken off, other characters as
// spaces: enough to pick candidates; the client does its own choosing.
std::string plain(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = text[i];
        if (c == 0xC3 && i + 1 < text.size()) {
            const unsigned char next = text[++i];
            out += (next == 0x89 || next == 0xA9 || next == 0xA8) ? 'e' : ' ';
        } else if (std::isalnum(c)) {
            out += char(std::tolower(c));
        } else {
            out += ' ';
        }
    }
    return out;
}

std::string firstWord(const std::string &text)
{
    const std::string p = plain(text);
    const auto start = p.find_first_not_of(' ');
    if (start == std::string::npos)
        return {};
    return p.substr(start, p.find(' ', start) - start);
}

Json image(const std::string &origin, int show, int season, int episode, bool medium, bool original)
{
    const std::string name = std::to_string(show) + "/" + std::to_string(season) + "-" + std::to_string(episode) + ".jpg";
    Json out = Json::object();
    if (medium)
        out["medium"] = origin + "/uploads/images/medium_landscape/" + name;
    if (original)
        out["original"] = origin + "/uploads/images/original_untouched/" + name;
    return out;
}

Json episode(int show, int season, int number, const char *name, Json runtime, Json image, Json summary)
{
    return Json{{"id", show * 1000 + season * 100 + number},
                {"season", season},
                {"number", number},
                {"name", name},
                {"runtime", std::move(runtime)},
                {"image", std::move(image)},
                {"summary", std::move(summary)}};
}

std::optional<Json> episodesOf(int show, const std::string &origin)
{
    switch (show) {
    case 101:
        return Json::array({
            episode(101, 1, 1, " Arrival ", 45, image(origin, 101, 1, 1, true, true),
                    "<p>Ana &amp; Ben meet&nbsp;at the <b>harbour</b>&hellip;</p>"),
            episode(101, 1, 2, "Tides", 60, image(origin, 101, 1, 2, true, false),
                    "<p>It&#39;s &lt;not&gt; what it &quot;seems&quot;.</p>\n<p>  Twice.</p>"),
            episode(101, 1, 3, "Long Night", 95, nullptr, ""),
            episode(101, 1, 4, "Special", 0, image(origin, 101, 1, 4, false, true), nullptr),
            episode(101, 2, 1, "Return", nullptr, image(origin, 101, 2, 1, true, true), "<i>Back.</i>"),
            Json{{"id", 101999}, {"season", nullptr}, {"number", 9}, {"name", "Unplaced"}},
        });
    case 102:
    case 103:
    case 104:
    case 106:
        return Json::array({episode(show, 1, 1, "Pilot", 30, nullptr, "<p>Pilot.</p>")});
    case 105:
        return Json::array({
            episode(105, 1, 1, "Mind the Gap", 58, image(origin, 105, 1, 1, true, true), "<p>First stop.</p>"),
            episode(105, 1, 2, "Last Train", 61, image(origin, 105, 1, 2, true, true), "<p>Last stop.</p>"),
        });
    default:
        return std::nullopt;
    }
}

void addTvmazeRoutes(Routes &routes, State &state)
{
    routes.Get("/search/shows", [](const auto &request, auto &response) {
        const std::string word = firstWord(request.get_param_value("q"));
        Json results = Json::array();
        if (!word.empty()) {
            for (const Show &show : kShows) {
                if (plain(show.name).find(word) == std::string::npos)
                    continue;
                results.push_back(Json{{"score", 0.9},
                                       {"show", {{"id", show.id}, {"name", show.name}, {"weight", show.weight}}}});
            }
        }
        sendJson(response, results);
    });

    routes.Get("/shows/([0-9]+)/episodes", [&state](const auto &request, auto &response) {
        const std::string origin = (state.options().tls ? "https://" : "http://")
            + (request.get_header_value("Host").empty() ? std::string("127.0.0.1") : request.get_header_value("Host"));
        const auto episodes = episodesOf(std::stoi(request.matches[1].str()), origin);
        if (!episodes)
            return sendError(response, 404, "Not Found");
        sendJson(response, *episodes);
    });

    auto images = std::make_shared<CdnImages>();
    routes.Get("/uploads/images/(original_untouched|medium_landscape)/(.+)\\.jpg",
               [images](const auto &request, auto &response) {
                   const int width = request.matches.str(1) == "medium_landscape" ? 250 : 1280;
                   const auto bytes = images->image("still/" + request.matches.str(2), width, ImageFormat::Jpeg);
                   if (!bytes)
                       return sendError(response, 500, "the image could not be encoded");
                   response.set_content(*bytes, "image/jpeg");
               });
}

const AreaRegistrar tvmazeRegistrar("tvmaze", addTvmazeRoutes);

} // namespace

} // namespace devsvc
