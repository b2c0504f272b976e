// Members' public profiles, built over the social area's people (ada, ben and cleo among them,
// the owners of the catalogue's public lists and the reviewers of the title pages).
//   GET    /svc/api/profile/<handle>              {"user", "lists"}; unknown handles 404
//   GET    /svc/api/profile/<handle>/stats        the seven counters and "recentlyWatched"
//   GET    /svc/api/reviews/user/<handle>?limit   {"items": [reviews with their "content"]}
//   GET    /svc/api/social/relationship/<userId>  {"following"} or {"isFollowing"}; 401 signed out
//   DELETE /svc/api/social/follow/<userId>        401 signed out, 404 for nobody
// Handles are matched without regard to case. The counters of the three test accounts include
// their own marks, so a mark shows on the next read. "dana" answers a profile and nothing else:
// her stats are a bare list, her reviews and lists empty.

#include "accounts.h"
#include "catalogue_fixtures.h"
#include "registry.h"
#include "social_people.h"

#include <algorithm>
#include <cctype>

namespace devsvc::profile {

// Answers a member's profile, counters, reviews and follow state from the social roster, the
// catalogue and the accounts' marks. A handler takes the state lock first and holds it until it
// returns, resolves the path through byHandle or knownId, then leaves the answer to userJson,
// listJson, statsJson or reviewsJson. A member's place in the roster seeds the made-up dates,
// counts, titles and reviews, so repeated reads agree while the roster keeps its order. The follow
// routes check the session before the id, so a signed-out caller gets 401 even for an unknown
// person.
constexpr int kReviewsShown = 5;
// Compared with the roster's spelling, not the caller's, so it must match the roster's case
// exactly; a request for "DANA" still ends up here.
constexpr char kEmptyHandle[] = "dana";

std::string lowerAscii(std::string text)
{
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Holds a copy of the person, because the roster that byHandle searches is a local that ends with
// the call.
struct Found {
    social::PublicPerson person;
    std::size_t index = 0; // in the social roster: what the fixture numbers vary by
};

// Lower-cases both sides and takes the first match in roster order; an unknown handle gives none,
// which the routes turn into 404.
std::optional<Found> byHandle(State &state, const std::string &handle)
{
    const auto people = social::publicPeople(state);
    for (std::size_t i = 0; i < people.size(); ++i)
        if (lowerAscii(people[i].handle) == lowerAscii(handle))
            return Found{people[i], i};
    return std::nullopt;
}

// Ids, unlike handles, are compared exactly, case included.
bool knownId(State &state, const std::string &id)
{
    const auto people = social::publicPeople(state);
    return std::any_of(people.begin(), people.end(), [&](const auto &p) { return p.id == id; });
}

// Test accounts keep their own date. Everyone else falls into one of three forms by roster index,
// so a client meets a missing date, an offset date and a plain UTC date.
std::optional<std::string> createdAtOf(const Found &f)
{
    for (const TestAccount &a : kTestAccounts)
        if (f.person.id == a.id)
            return std::string(a.createdAt);
    if (f.index % 6 == 5)
        return std::nullopt; // some members never told the service
    // 23:30 at two hours behind UTC is 01:30 on 8 March, so cutting the date off the text gives
    // another day than converting it.
    if (f.index % 6 == 4)
        return "2024-03-07T23:30:00-02:00"; // an offset that moves the UTC date
    char text[40];
    // Years run 21 to 24, months 1 to 12 and days 1 to 27, so the date exists in any month. Index
    // 7 gives 2024-08-08: 21 + 3, 1 + 7, 1 + 7. The text is 24 characters and fits the buffer.
    std::snprintf(text, sizeof text, "20%02zu-%02zu-%02zuT12:00:00.000Z", 21 + f.index % 4, 1 + f.index % 12,
                  1 + f.index % 27);
    return std::string(text);
}

Json userJson(const Found &f, const std::string &origin)
{
    // "username" goes out lower-cased; the original spelling is sent only for people with
    // useDisplayKey, so the client has to cope without it.
    Json o{{"id", f.person.id}, {"name", f.person.name}, {"username", lowerAscii(f.person.handle)}};
    if (f.person.useDisplayKey)
        o["displayUsername"] = f.person.handle;
    // Face 0 means no picture and is sent as null rather than left out.
    o["image"] = f.person.face ? Json(origin + "/person/" + std::to_string(f.person.face) + ".jpg") : Json(nullptr);
    const auto created = createdAtOf(f);
    o["createdAt"] = created ? Json(*created) : Json(nullptr);
    o["premium"] = f.person.premium;
    return o;
}

// Returns pointers into the catalogue's lists; nothing is copied or owned, so they must not
// outlive it.
std::vector<const catalogue::PublicList *> publicListsOf(const std::string &handle)
{
    std::vector<const catalogue::PublicList *> out;
    for (const auto &l : catalogue::Catalogue::get().lists)
        if (l.visibility == "public" && lowerAscii(l.owner) == lowerAscii(handle))
            out.push_back(&l);
    return out;
}

Json listJson(const catalogue::PublicList &l, const std::string &origin)
{
    Json posters = Json::array();
    // Four posters at most; a shorter list gives fewer, an empty one an empty array.
    for (std::size_t i = 0; i < l.titles.size() && i < 4; ++i)
        posters.push_back(origin + "/poster/" + std::to_string(l.titles[i]) + ".jpg");
    Json o{{"id", l.id}, {"name", l.name}, {"description", l.description.empty() ? Json(nullptr) : Json(l.description)}};
    // A list without a description sends null and a ready-made subtitle instead, so one of the two
    // texts is there to show.
    if (l.description.empty())
        o["computedSubtitle"] = std::to_string(l.titles.size()) + " titles by " + l.ownerName;
    o["itemCount"] = l.titles.size();
    o["owner"] = l.owner;
    o["ownerName"] = l.ownerName;
    o["ownerImage"] = l.ownerImage ? Json(origin + "/person/owner-" + l.owner + ".jpg") : Json(nullptr);
    o["saves"] = l.saves;
    o["score"] = l.score;
    o["createdAt"] = l.createdAt;
    // Left out altogether when empty, unlike the description, which becomes null.
    if (!l.updatedAt.empty())
        o["updatedAt"] = l.updatedAt;
    o["previewPosters"] = std::move(posters);
    o["visibility"] = l.visibility;
    return o;
}

// Titles in catalogue order from a member's own offset: what the fixtures say they watched.
std::vector<const catalogue::Title *> fixtureTitles(std::size_t from, std::size_t count)
{
    std::vector<const catalogue::Title *> out;
    const auto &titles = catalogue::Catalogue::get().titles;
    // The bound on i ends the search after one round of the catalogue, so fewer than count titles
    // may come back, and an empty catalogue never reaches the modulo.
    for (std::size_t i = 0; out.size() < count && i < titles.size(); ++i) {
        // Starts at from * 7 and steps by 3: with 100 titles, from 2 visits 14, 17, 20. When the
        // size is a multiple of 3 the steps come round early (9 titles from 0: 0, 3, 6, 0), which
        // is why the next test drops titles already taken.
        const auto &t = titles[(from * 7 + i * 3) % titles.size()];
        if (t.id != catalogue::kMalformedId && std::none_of(out.begin(), out.end(), [&](auto *o) { return o == &t; }))
            out.push_back(&t);
    }
    return out;
}

Json statsJson(State &state, const Found &f, const std::string &origin)
{
    // Indexing adds empty entries for a member without marks, so their own share of the counters
    // is simply zero.
    auto &marks = state.data<Accounts>().marks[f.person.id];
    const auto &watched = marks["watched"];
    // 0 to 8, the fixture's part of the counters. Index 3 with two watched marks reads 40 + 39 + 2
    // = 81 watched and 6 + 3 + 2 = 11 this year.
    const std::int64_t base = std::int64_t(f.index % 9);
    Json recent = Json::array();
    // The newest own marks first, then the fixture's.
    for (auto it = watched.rbegin(); it != watched.rend() && recent.size() < 12; ++it)
        if (const auto *t = catalogue::Catalogue::get().title(*it))
            recent.push_back(catalogue::titleRow(*t, origin));
    if (f.index % 5 != 4) // jun and nina have watched nothing lately
        for (const auto *t : fixtureTitles(f.index, 8 - std::min<std::size_t>(8, recent.size())))
            recent.push_back(catalogue::titleRow(*t, origin));
    return Json{{"watched", 40 + base * 13 + std::int64_t(watched.size())},
                {"watchedThisYear", 6 + base + std::int64_t(watched.size())},
                {"watchlist", 12 + base * 2 + std::int64_t(marks["watchlist"].size())},
                {"liked", 9 + base * 3 + std::int64_t(marks["liked"].size())},
                {"publicLists", publicListsOf(f.person.handle).size()},
                {"upvotes", base * 17},
                {"saved", base % 4},
                {"memberSince", createdAtOf(f) ? Json(*createdAtOf(f)) : Json(nullptr)},
                {"recentlyWatched", std::move(recent)}};
}

Json reviewsJson(const Found &f, std::size_t limit, const std::string &origin)
{
    // The three tables are read by the same i and need kReviewsShown entries each; raising that
    // constant means extending all of them.
    static const char *const bodies[] = {
        "Patient and strange in the best way; the last act earns every quiet minute before it.",
        "Looks gorgeous, drags in the middle.",
        "",
        ("I went in expecting a comedy. It is not a comedy. It is, however, very good, and the score "
         "will stay with me for a week at least. The lead carries scenes that would sink anyone else."),
        "Fine."};
    static const int scores[] = {12, 0, 3, -1, 40};
    static const char *const dates[] = {"2025-11-02T18:20:00.000Z", "2025-09-14", nullptr, "2025-03-07T23:30:00-02:00",
                                        "2024-12-24T09:00:00.000Z"};
    Json items = Json::array();
    // The offset of 3 starts the reviews elsewhere in the catalogue than this member's recently
    // watched titles.
    const auto titles = fixtureTitles(f.index + 3, kReviewsShown);
    // titles.size() is at most kReviewsShown, so a larger limit cannot run past the tables.
    for (std::size_t i = 0; i < titles.size() && i < limit; ++i) {
        const auto *t = titles[i];
        // Ten ids are set aside per member, enough to keep them distinct while i stays below 10:
        // index 2, review 3 is 70023.
        Json o{{"id", 70000 + std::int64_t(f.index) * 10 + std::int64_t(i)}, {"contentId", t->id},
               {"body", bodies[i]}, {"score", scores[i]}};
        // Ratings fall in 1 to 10, for index 2 and review 3: (2 + 9) % 10 + 1 = 2. The third
        // review has none.
        o["rating"] = i == 2 ? Json(nullptr) : Json(double((f.index + i * 3) % 10 + 1));
        o["createdAt"] = dates[i] ? Json(dates[i]) : Json(nullptr);
        o["hasSpoilers"] = i == 3;
        // The fifth review has only "contentId" and no "content", so the client must manage
        // without the title's details.
        if (i != 4) {
            Json content{{"id", t->id}, {"title", t->title}, {"content_type", t->type}};
            content["poster"] = i % 2 == 0 ? Json(origin + "/poster/" + std::to_string(t->id) + ".jpg") : Json(nullptr);
            o["content"] = std::move(content);
        }
        items.push_back(std::move(o));
    }
    return Json{{"items", std::move(items)}};
}

void addProfileRoutes(Routes &routes, State &state)
{
    const bool tls = state.options().tls;
    // Captured by value in the handlers, since they run after this function has returned; state is
    // captured by reference and must outlive the routes.
    auto origin = [tls](const httplib::Request &request) { return catalogue::imageOrigin(request, tls); };

    // The handle cannot contain a slash, so this pattern leaves the longer "/stats" path to its
    // own route.
    routes.Get("/svc/api/profile/([^/]+)", [&state, origin](const httplib::Request &request, httplib::Response &response) {
        auto guard = state.lock();
        const auto found = byHandle(state, request.matches.str(1));
        if (!found)
            return sendError(response, 404, "User not found");
        Json lists = Json::array();
        for (const auto *l : publicListsOf(found->person.handle))
            lists.push_back(listJson(*l, origin(request)));
        sendJson(response, Json{{"user", userJson(*found, origin(request))}, {"lists", std::move(lists)}});
    });

    routes.Get("/svc/api/profile/([^/]+)/stats", [&state, origin](const httplib::Request &request, httplib::Response &response) {
        auto guard = state.lock();
        const auto found = byHandle(state, request.matches.str(1));
        if (!found)
            return sendError(response, 404, "User not found");
        // A bare list where an object is usual, to exercise the client's handling of a wrong
        // shape.
        if (found->person.handle == kEmptyHandle)
            return sendJson(response, Json::array());
        sendJson(response, statsJson(state, *found, origin(request)));
    });

    routes.Get("/svc/api/reviews/user/([^/]+)", [&state, origin](const httplib::Request &request, httplib::Response &response) {
        auto guard = state.lock();
        const auto found = byHandle(state, request.matches.str(1));
        if (!found)
            return sendError(response, 404, "User not found");
        std::size_t limit = kReviewsShown;
        if (request.has_param("limit")) {
            const std::string text = request.get_param_value("limit");
            if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
                return sendError(response, 400, "limit must be a number");
            // Cutting to six digits first keeps stoul from overflowing on long input: "1000000000"
            // becomes 100000, then 50. A limit of 0 is accepted and gives no items.
            limit = std::min<std::size_t>(std::stoul(text.substr(0, 6)), 50);
        }
        if (found->person.handle == kEmptyHandle)
            return sendJson(response, Json{{"items", Json::array()}});
        sendJson(response, reviewsJson(*found, limit, origin(request)));
    });

    routes.Get("/svc/api/social/relationship/([^/]+)", [&state](const httplib::Request &request, httplib::Response &response) {
        auto guard = state.lock();
        const auto viewer = sessionUser(request, state);
        if (!viewer)
            return sendError(response, 401, "Unauthorized");
        const std::string other = request.matches.str(1);
        if (!knownId(state, other))
            return sendError(response, 404, "No such person");
        // The answer's form depends on the id's length: "u-ada" has 5 characters and gets the
        // "isFollowing" form with a null "following"; "u-cleo" has 6 and gets "following" plus
        // "followedBy", the same question asked the other way round.
        const bool following = social::isFollowing(state, *viewer, other);
        // Older servers name it "isFollowing"; the client reads either.
        if (other.size() % 2)
            return sendJson(response, Json{{"following", nullptr}, {"isFollowing", following}});
        sendJson(response, Json{{"following", following}, {"followedBy", social::isFollowing(state, other, *viewer)}});
    });

    routes.Delete("/svc/api/social/follow/([^/]+)", [&state](const httplib::Request &request, httplib::Response &response) {
        auto guard = state.lock();
        const auto viewer = sessionUser(request, state);
        if (!viewer)
            return sendError(response, 401, "Unauthorized");
        const std::string other = request.matches.str(1);
        if (!knownId(state, other))
            return sendError(response, 404, "No such person");
        // Called without asking whether the viewer follows that person; the answer is the same
        // either way.
        social::stopFollowing(state, *viewer, other);
        sendJson(response, Json{{"ok", true}});
    });
}

// Hands the area's name and route function to the registrar during static initialization; nothing
// else here calls addProfileRoutes.
const AreaRegistrar profileRegistrar("profile", addProfileRoutes);

} // namespace devsvc::profile
