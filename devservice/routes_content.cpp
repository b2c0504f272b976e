// A title's detail page: its detail, similar titles and season buttons, typed as the client's
// strict readers expect them (numbers as numbers), with every shape the readers must take.
//   GET /svc/api/content/<id>               the detail: cast with the roles Director, Actor,
//                                           "Actor, Director", Writer and none; studios with
//                                           and without ids and photos; ratings with and
//                                           without votes, zeros, 0.9 and 93.6; trailer links
//                                           of each YouTube form, a 10-character id, another
//                                           site, none
//   GET /svc/api/content/<id>/similar?limit  {"similar": [...]}; every fifth entry has no
//                                           "content_id"
//   GET /svc/api/content/<id>/buttons        season buttons of a series in one of five shapes
//                                           990201: the season buttons the Premium folders of
//                                           that title are matched against (see
//                                           routes_premium_download.cpp)
// Fixtures that fail the strict reader or test the views' plain text:
//   9001  a number written as text ("imdb_rating": "7.1")
//   9002  markup and an <img> in the plot and in names
//   9003  only {"content_id": 9003}

#include "catalogue_fixtures.h"
#include "http_util.h"
#include "registry.h"

#include <charconv>

namespace devsvc {

namespace {

using catalogue::Catalogue;
using catalogue::Title;

constexpr std::int64_t kTextNumberTitle = 9001;
constexpr std::int64_t kMarkupTitle = 9002;
constexpr std::int64_t kBareTitle = 9003;
constexpr std::size_t kSimilarDefault = 12;

std::optional<std::int64_t> idParam(const std::string &text)
{
    std::int64_t value = 0;
    const char *end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

// The trailer link of a title: the three YouTube forms, a query before "v=", a 10-character
// id, another site, and none.
Json trailerFor(std::int64_t id)
{
    switch (id % 7) {
    case 0: return "https://www.youtube.com/watch?v=dQw4w9WgXcQ";
    case 1: return "https://youtube.com/watch?feature=share&v=aqz-KE-bpKQ";
    case 2: return "https://www.youtube.com/embed/ScMzIvxBSi4?autoplay=1";
    case 3: return "https://youtu.be/M7lc1UVf-VE";
    case 4: return "https://www.youtube.com/watch?v=shortid123";
    case 5: return "https://vimeo.com/76979871";
    default: return nullptr;
    }
}

Json personEntry(const catalogue::Person &p, const std::string &role, const std::string &origin, bool withId)
{
    Json e = Json::object();
    if (withId)
        e["person_id"] = p.id;
    e["name"] = p.name;
    e["role"] = role.empty() ? Json(nullptr) : Json(role);
    e["photo"] = p.image ? Json(origin + "/person/" + std::to_string(p.id) + ".jpg") : Json(nullptr);
    return e;
}

Json castOf(const Title &t, const std::string &origin)
{
    const auto &people = Catalogue::get().people;
    Json cast = Json::array();
    static const char *const roles[] = {"Director", "Actor", "Actor, Director", "Writer", "", "voice actor"};
    for (std::size_t i = 0; i < t.people.size(); ++i) {
        const auto &p = people[std::size_t(t.people[i] - 1)];
        cast.push_back(personEntry(p, roles[(std::size_t(t.id) + i) % 6], origin, true));
    }
    // Every fourth title has a full cast: enough people for the grid to fold.
    if (t.id % 4 == 0) {
        for (std::size_t i = 0; i < 12; ++i)
            cast.push_back(personEntry(people[(std::size_t(t.id) + i * 3) % people.size()], "Actor", origin, i % 5 != 4));
    }
    return cast;
}

Json studiosOf(const Title &t, const std::string &origin)
{
    const auto &all = Catalogue::get().studios;
    Json out = Json::array();
    const auto studio = [&](std::size_t index, bool photo) {
        const auto &s = all[index % all.size()];
        return Json{{"id", s.id}, {"title", s.title},
                    {"photo", photo ? Json(origin + "/studio/" + std::to_string(s.id) + ".jpg") : Json(nullptr)}};
    };
    out.push_back(studio(std::size_t(t.studioId > 0 ? t.studioId - 1 : 0), t.id % 2 == 0));
    if (t.id % 3 == 0)
        out.push_back(Json{{"title", "Independent Pictures"}});
    if (t.id % 5 == 0) {
        out.push_back(studio(std::size_t(t.id) + 1, true));
        out.push_back(studio(std::size_t(t.id) + 2, false));
        out.push_back(studio(std::size_t(t.id) + 3, true));
    }
    return out;
}

void addRatings(Json &d, const Title &t)
{
    const auto v = t.votes;
    d["imdb_rating"] = t.rating;
    d["imdb_votes"] = v;
    switch (t.id % 4) {
    case 0:
        d["tmdb_rating"] = 7.25;
        d["rotten_tomatoes_rating"] = 93.6;
        d["rotten_tomatoes_votes"] = 412;
        d["metacritic_rating"] = 71;
        d["metacritic_votes"] = 38;
        d["letterboxd_rating"] = 3.9;
        d["letterboxd_votes"] = v * 2;
        break;
    case 1:
        d["imdb_rating"] = 0;
        d["imdb_votes"] = 0;
        d["metacritic_rating"] = 0.9;
        d["tmdb_rating"] = 6.8;
        d["tmdb_votes"] = nullptr;
        break;
    case 2:
        d["mal_rating"] = 8.61;
        d["mal_votes"] = 1230000;
        d["mdl_rating"] = 8.2;
        d["rotten_tomatoes_rating"] = 0;
        break;
    default:
        d["letterboxd_rating"] = 3.45;
        d["mdl_votes"] = 999;
        break;
    }
}

Json detailOf(const Title &t, const std::string &origin)
{
    const Catalogue &c = Catalogue::get();
    const std::string id = std::to_string(t.id);
    Json d = Json::object();
    d["content_id"] = t.id;
    d["content_type"] = t.type;
    d["title"] = t.title;
    d["is_anime"] = t.anime;
    d["is_asian"] = t.asian;
    d["release_date"] = t.releaseDate.empty() ? Json(nullptr) : Json(t.releaseDate);
    d["mean_rating"] = t.id % 10 == 0 ? Json(7.0) : Json(t.rating);
    d["total_number_of_votes"] = t.votes;
    d["runtime_minutes"] = t.runtime;
    Json genres = Json::array();
    for (int g : t.genres)
        genres.push_back(t.id % 3 == 0 ? Json{{"name", c.genre(g)->title}} : Json{{"id", g}, {"title", c.genre(g)->title}});
    d["genres"] = std::move(genres);
    d["plot_summary"] = t.plot;
    d["poster"] = origin + "/poster/" + id + ".jpg";
    if (t.id % 9 != 0)
        d["backdrop"] = origin + "/backdrop/" + id + ".jpg";
    d["trailer_url"] = trailerFor(t.id);
    static const char *const ratings[] = {"PG-13", "R", "TV-MA", "12"};
    d["parental_rating"] = t.id % 5 == 2 ? Json(nullptr) : Json(ratings[t.id % 4]);
    d["audience"] = t.id % 2 ? Json::array({"Adults", "Teens"}) : Json::array();
    d["origins"] = t.id % 3 == 1 ? Json::array({t.country, "France", "Japan"}) : Json::array({t.country});
    d["tags"] = Json::array({"slow burn", "ensemble cast", "based on a novel", "twist ending", "found family",
                             "road trip", "morally grey leads", "award winner", "cult classic", "night shoots"});
    d["cast"] = castOf(t, origin);
    d["studios"] = studiosOf(t, origin);
    addRatings(d, t);
    if (t.series) {
        d["season_number"] = 1 + int(t.id % 4);
        d["episode_count"] = 8 + int(t.id % 5);
    } else {
        d["season_number"] = t.id % 2 ? Json(-1) : Json(nullptr);
    }
    return d;
}

Json hostileDetail(std::int64_t id, const std::string &origin)
{
    const Title &base = Catalogue::get().titles.front();
    Json d = detailOf(base, origin);
    d["content_id"] = id;
    if (id == kTextNumberTitle) {
        d["imdb_rating"] = "7.1";
    } else {
        d["title"] = "<b>Bold</b> <img src=\"" + origin + "/poster/x.jpg\">";
        d["plot_summary"] = "<h1>Plot</h1><img src=\"" + origin + "/backdrop/x.jpg\"> <a href=\"https://example.net\">link</a>";
        d["cast"][0]["name"] = "<i>Ada</i><img src=x>";
        d["tags"] = Json::array({"<u>tag</u>"});
    }
    return d;
}

Json similarOf(const Title &t, const std::string &origin, std::size_t limit)
{
    const auto &titles = Catalogue::get().titles;
    Json out = Json::array();
    for (std::size_t i = 0; i < titles.size() && out.size() < limit; ++i) {
        const Title &s = titles[(std::size_t(t.id) + 1 + i * 5) % titles.size()];
        if (s.id == t.id)
            continue;
        Json row = Json::object();
        if (out.size() % 5 != 4)
            row["content_id"] = s.id;
        row["content_type"] = s.type;
        row["title"] = s.title;
        row["mean_rating"] = s.rating;
        row["release_date"] = s.releaseDate.empty() ? Json(nullptr) : Json(s.releaseDate);
        if (out.size() % 4 != 3)
            row["poster"] = origin + "/poster/" + std::to_string(s.id) + ".jpg";
        out.push_back(std::move(row));
    }
    return out;
}

Json button(const char *key, const std::string &label, const std::string &url)
{
    return Json{{key, label}, {"url", url}};
}

// The five shapes the service has sent: "buttons", "items" beside a null "buttons", a bare
// list, rows with stray elements, and none.
Json buttonsOf(const Title &t)
{
    if (!t.series)
        return Json{{"buttons", Json::array()}};
    const std::string bot = "https://t.me/QuintaroFilesBot?start=";
    const std::string id = std::to_string(t.id);
    Json s1 = button("text", "Season 1", bot + "c" + id + "%20s1");
    Json s2 = button("label", " Season 2 ", "http://www.telegram.me/QuintaroFilesBot?ref=app&start=c" + id + "s2#top");
    Json s3 = button("name", "Season 3", "https://example.net/files/" + id);
    Json blank = button("label", "   ", bot + "blank");
    switch (t.id % 5) {
    case 0: return Json{{"buttons", Json::array({s1, s2, blank})}};
    case 1: return Json{{"buttons", nullptr}, {"items", Json::array({s1, s2, s3})}};
    case 2: return Json::array({s1, 7, "stray", s2});
    case 3: return Json{{"buttons", Json::array({Json::array({s1, s2}), Json::array({s3, 5}), nullptr})}};
    default: return Json{{"buttons", Json::array()}};
    }
}

// Season buttons whose folders are found by each rule of the matching: a percent-encoded token
// naming a folder of another label, the label's key ("SEASON  2"), its bare form ("[Dual]"), its
// stripped form ("(2022)", beside a malformed token), two buttons naming one folder, and one
// without a link.
Json matchingButtons()
{
    const std::string bot = "https://t.me/QuintaroFilesBot?start=";
    return Json{{"buttons",
                 Json::array({button("text", "Season 1 (2019) [1080p]", bot + "tok%2Done"),
                              button("text", "SEASON  2", "https://t.me/QuintaroFilesBot"),
                              button("text", "Season 3 [Dual]", bot + "plain3"),
                              button("text", "Season 4 (2022)", bot + "bad%zz"),
                              button("text", "Season 5", bot + "five"),
                              button("text", "Season 5", bot + "five-again"),
                              button("text", "Season 6", "")})}};
}

void addContentRoutes(Routes &routes, State &state)
{
    const bool tls = state.options().tls;
    auto origin = [tls](const httplib::Request &request) { return catalogue::imageOrigin(request, tls); };
    const auto titleOr404 = [](const httplib::Request &request, httplib::Response &response) -> const Title * {
        const auto id = idParam(request.matches.str(1));
        const Title *t = id ? Catalogue::get().title(*id) : nullptr;
        if (!t)
            sendJson(response, Json{{"message", "Content not found"}}, 404);
        return t;
    };

    routes.Get("/svc/api/content/([0-9]+)", [origin, titleOr404](const auto &request, auto &response) {
        const auto id = idParam(request.matches.str(1));
        if (id == kTextNumberTitle || id == kMarkupTitle)
            return sendJson(response, hostileDetail(*id, origin(request)));
        if (id == kBareTitle)
            return sendJson(response, Json{{"content_id", kBareTitle}});
        if (const Title *t = titleOr404(request, response))
            sendJson(response, detailOf(*t, origin(request)));
    });

    routes.Get("/svc/api/content/([0-9]+)/similar", [origin, titleOr404](const auto &request, auto &response) {
        std::size_t limit = kSimilarDefault;
        if (request.has_param("limit")) {
            const auto asked = idParam(request.get_param_value("limit"));
            if (!asked || *asked < 1 || *asked > 50)
                return sendError(response, 400, "limit must be a whole number from 1 to 50");
            limit = std::size_t(*asked);
        }
        if (const Title *t = titleOr404(request, response))
            sendJson(response, Json{{"similar", similarOf(*t, origin(request), limit)}});
    });

    routes.Get("/svc/api/content/([0-9]+)/buttons", [titleOr404](const auto &request, auto &response) {
        if (request.matches.str(1) == "990201")
            return sendJson(response, matchingButtons());
        if (const Title *t = titleOr404(request, response))
            sendJson(response, buttonsOf(*t));
    });
}

const AreaRegistrar contentRegistrar("content", addContentRoutes);

} // namespace

} // namespace devsvc
