// The signed-in viewer's statistics and canon milestones, computed per user.
//   GET /svc/api/me/stats                 totals, ratings and chart groups
//   GET /svc/api/me/milestones            {"milestones": [...]}: 13 for ada, 6 for ben, 7 for cleo
//   GET /svc/api/me/milestones/<key>      {"items": [title rows]}; the key is one encoded segment
// In tests ada's statistics carry numbers in every form the client meets (as text, fractions,
// unusable ones), ben's are sparse and cleo's account is empty. The demo run gives ada a full,
// clean history of hundreds of titles.
//   POST /__control/me-stats/large-history {"user"}   that account's statistics grow to 120
//        countries, 500 actors and 500 directors with photos and 1,000 tags, and it sees 60
//        milestones (the canon and numbered picks after it), until the next reset

#include "accounts.h"
#include "catalogue_fixtures.h"
#include "registry.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <set>
#include <vector>

namespace devsvc {

namespace {

// Answers reads of a user's statistics and milestones with data computed on each request from the
// user id, the catalogue and fixed formulas. A handler takes the state lock, resolves the session
// user, and answers 401 without one. For statistics, isLarge is asked first and then the user id
// picks the builder: largeStats, fullStats, sparseStats or emptyStats. For milestones,
// milestonesOf says how many entries from the front of allMilestones the user sees, and both
// milestone routes use that same count and milestoneTitles, so a milestone's total equals the rows
// its own page returns. The one thing kept between requests is the set of users in LargeHistory.
struct CanonMilestone {
    const char *key;
    const char *title;
    const char *subtitle; // nullptr: none
    int fromYear;
    int toYear;
};

// The canon, in the service's order; a user sees the first few that apply to them.
constexpr CanonMilestone kCanon[] = {
    {"top films/1990s", "Top films of the 1990s", "The decade's essentials", 1990, 1999},
    {"top-films-1980s", "Top films of the 1980s", nullptr, 1980, 1989},
    {"top-films-2000s", "Top films of the 2000s", "From the new millennium", 2000, 2009},
    {"top-films-2010s", "Top films of the 2010s", nullptr, 2010, 2019},
    {"modern-classics", "Modern classics", "Since 2020", 2020, 2100},
    {"before-1980", "Before 1980", "Where it started", 0, 1979},
    {"anime-essentials", "Anime essentials", nullptr, 0, 2100},
    {"asian-cinema", "Asian cinema", "Across the region", 0, 2100},
    {"series-canon", "Series canon", nullptr, 0, 2100},
    {"nineties-series", "Series of the 1990s", nullptr, 1990, 1999},
    {"noughties-series", "Series of the 2000s", nullptr, 2000, 2009},
    {"twenty-tens-series", "Series of the 2010s", nullptr, 2010, 2019},
    {"recent-series", "Recent series", "Since 2020", 2020, 2100},
};

// Serves both as the length allMilestones grows to and as the count milestonesOf returns for a
// large account. The two must agree, because milestoneJson indexes the table without a bounds
// check.
constexpr std::size_t kLargeMilestones = 60;
constexpr int kLargeCountries = 120;
constexpr int kLargePeople = 500;
constexpr int kLargeTags = 1000;

// The accounts a test made large; reset with the rest of the state.
struct LargeHistory {
    // Account ids such as "u-ada", not handles: isLarge compares them with what sessionUser
    // returns.
    std::set<std::string> users;
};

// The canon, then numbered picks after it (for the accounts with a large history).
const std::vector<CanonMilestone> &allMilestones()
{
    // Built once, on the first call, and then shared, so an index or a key pointer taken from it
    // stays good for the whole run.
    static const std::vector<CanonMilestone> all = [] {
        // A deque, because adding at its end leaves the earlier strings where they are. In a
        // vector, growth would move them, and the c_str() pointers already stored in the
        // milestones would dangle.
        static std::deque<std::string> texts; // the picks' keys and titles live as long as the table
        std::vector<CanonMilestone> out(std::begin(kCanon), std::end(kCanon));
        // The number continues the canon's count: with 13 canon entries, i runs from 14 to 60 and
        // adds 47 picks, so "canon-pick-14" is the 14th entry of the table.
        for (std::size_t i = out.size() + 1; out.size() < kLargeMilestones; ++i) {
            const char *key = texts.emplace_back("canon-pick-" + std::to_string(i)).c_str();
            const char *title = texts.emplace_back("Canon pick " + std::to_string(i)).c_str();
            // Start years cycle through 1990, 1995, 2000 and 2005, so neighbouring picks hold
            // different titles. Pick 14 gives 14 % 4 = 2, hence 2000.
            const int from = 1990 + int(i % 4) * 5;
            // Odd picks get a subtitle and even ones none, so a long list mixes both kinds of row.
            out.push_back({key, title, i % 2 ? "A numbered pick" : nullptr, from, 2100});
        }
        return out;
    }();
    return all;
}

// The count is a prefix of allMilestones, so the table's order decides what a user sees: ben's six
// end at "before-1980". The large flag wins over the user id.
std::size_t milestonesOf(const std::string &user, bool large)
{
    if (large)
        return kLargeMilestones;
    if (user == "u-ada")
        return 13;
    if (user == "u-ben")
        return 6;
    if (user == "u-cleo")
        return 7;
    // For any other user the list is empty and each milestone key answers 404.
    return 0;
}

// Takes the first titles of one catalogue slice, in the slice's order, whose year lies in the
// milestone's range with both ends included. At most 24 are kept, which also caps the total shown
// in the milestone list.
std::vector<const catalogue::Title *> milestoneTitles(const CanonMilestone &m)
{
    const std::string key = m.key;
    // The wording of the key picks the slice, so renaming a key can change its titles.
    // "nineties-series" holds "series" and reads the series slice; "top films/1990s" and the
    // numbered picks match nothing and fall to movies.
    const std::string slice = key.starts_with("anime") ? "anime"
                              : key.starts_with("asian") ? "asian"
                              : key.find("series") != std::string::npos ? "series"
                                                                         : "movie";
    std::vector<const catalogue::Title *> out;
    for (const catalogue::Title *t : catalogue::Catalogue::get().slice(slice))
        if (t->year >= m.fromYear && t->year <= m.toYear && out.size() < 24)
            out.push_back(t);
    return out;
}

// How many of a milestone's titles the user has watched: a fixed share per user.
std::size_t watchedOf(const std::string &user, std::size_t total, std::size_t index, bool large)
{
    // The percentage is index * 37 modulo 101, which scatters values from 0 to 100 and so never
    // exceeds the total. Index 0 gives 0, index 1 gives 37, and index 3 gives 111 % 101 = 10. With
    // 24 titles, index 1 yields 24 * 37 / 100 = 8 watched. Index 30 comes out at exactly 100, a
    // finished milestone that only a large account reaches.
    if (user == "u-ada" || large)
        return total * ((index * 37) % 101) / 100;
    // Ben has started just his first milestone; the minimum keeps watched within the total when
    // fewer than two titles match.
    if (user == "u-ben")
        return index == 0 ? std::min<std::size_t>(total, 2) : 0;
    return 0;
}

// The index must lie below milestonesOf for the same user and flag. It picks the entry and also
// feeds the watched share, so moving a milestone in the table changes its progress.
Json milestoneJson(const std::string &user, std::size_t index, bool large)
{
    const CanonMilestone &m = allMilestones()[index];
    const std::size_t total = milestoneTitles(m).size();
    const std::size_t watched = watchedOf(user, total, index, large);
    Json o{{"key", m.key}, {"title", m.title}};
    // Without a subtitle the key is left out of the reply, not sent as null.
    if (m.subtitle)
        o["subtitle"] = m.subtitle;
    o["total"] = total;
    o["watched"] = watched;
    // Recomputed from the rounded count, so it can fall below the share used in watchedOf: 8 of 24
    // gives 33, not 37. A milestone without titles reports 0 instead of dividing by zero.
    o["pct"] = total == 0 ? 0 : watched * 100 / total;
    return o;
}

// The id and count come in as Json so that the caller can send them as text or null. The photo
// address uses the person's own id, so it stays right even when the id sent is altered.
Json person(const catalogue::Person &p, const Json &id, const Json &count, const std::string &origin)
{
    Json o{{"id", id}, {"name", p.name}, {"count", count}};
    o["photo"] = p.image ? Json(origin + "/person/" + std::to_string(p.id) + ".jpg") : Json(nullptr);
    return o;
}

// Fixed months, so the charts are the same whatever day the service runs. The loop in fullStats
// counts to 12 and relies on this length.
const char *const kMonths[] = {"2025-01", "2025-02", "2025-03", "2025-04", "2025-05", "2025-06",
                               "2025-07", "2025-08", "2025-09", "2025-10", "2025-11", "2025-12"};
const char *const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Every group of the reply, scaled by `size`; `mixed` writes numbers in every form the readers
// meet (text, fractions, text fractions, unusable ones).
Json fullStats(const std::string &createdAt, int size, bool mixed, const std::string &origin)
{
    // Without mixed, each value passes through as a plain integer and the form is ignored. With
    // it, the form modulo 4 picks the spelling, so a loop index can be passed as it is and cycles
    // through all four.
    const auto n = [mixed](std::int64_t value, int form) -> Json {
        if (!mixed)
            return value;
        switch (form % 4) {
        case 1: return std::to_string(value);          // "12"
        case 2: return double(value) + 0.9;            // 3.9 reads 3
        case 3: return std::to_string(value) + ".9";   // "3.9" reads 0
        default: return value;
        }
    };
    const auto &cat = catalogue::Catalogue::get();
    // With ada's test size of 36 this gives watched 108, watchedThisYear "18", liked 12.9 and
    // savedFranchises "2.9". Hours bypass n and are a fraction type in both modes.
    Json totals{{"watched", n(3 * size, 0)}, {"watchedThisYear", n(size / 2, 1)}, {"watchlist", n(size, 0)},
                {"liked", n(size / 3, 2)}, {"lists", n(4, 0)}, {"savedLists", n(3, 1)},
                {"savedFranchises", n(2, 3)}, {"ratingsAndReviews", n(size / 4, 0)}, {"hours", 1.9 * size}};
    Json genres = Json::array();
    // Dividing by i + 2 makes the counts fall from the first genre on. For size 36 the mixed forms
    // start 18, "12", 9.9, "7.9" and then repeat the cycle.
    for (std::size_t i = 0; i < cat.genres.size() && i < 8; ++i)
        genres.push_back({{"genre", cat.genres[i].title}, {"count", n(size / int(i + 2), int(i))}});
    Json byType = Json::array({{{"type", "MOVIE"}, {"count", n(2 * size, 0)}}, {{"type", "SERIES"}, {"count", n(size / 2, 0)}},
                               {{"type", "ANIME"}, {"count", n(size / 4, 0)}}, {{"type", "ASIAN"}, {"count", n(size / 5, 0)}}});
    Json distribution = Json::array();
    // Integer division runs left to right, and the added score keeps every bar above zero. Size 36
    // gives 3 * score / 3 + score, so 2 for score 1 and 20 for score 10; size 240 gives 7 and 76.
    for (int score = 1; score <= 10; ++score)
        distribution.push_back({{"score", score}, {"count", n(size / 12 * score / 3 + score, 0)}});
    // This has to follow the loop, since index 2 is the entry for score 3 that it replaces. The
    // other two entries are added at the end, so the ten regular scores keep their places.
    if (mixed) {
        distribution[2] = {{"score", "3"}, {"count", 2}};   // a score written as text
        distribution.push_back({{"score", 11}, {"count", 9}}); // outside the scale
        distribution.push_back({{"count", 5}});                // no score
    }
    Json overTime = Json::array();
    Json growth = Json::array();
    // Only browsed varies its form, by month; growth stays plain. For size 36, browsed starts 6,
    // "9", 12.9, "15.9" and growth runs from 3 to 14.
    for (int i = 0; i < 12; ++i) {
        overTime.push_back({{"month", kMonths[i]}, {"browsed", n(size / 6 + i * 3, i)}, {"count", 1}});
        growth.push_back({{"month", kMonths[i]}, {"count", n(size / 10 + i, 0)}});
    }
    Json countries = Json::array({{{"label", "United States"}, {"count", n(size, 0)}},
                                  {{"label", "Japan"}, {"count", n(size / 3, 0)}},
                                  {{"label", "South Korea"}, {"count", n(size / 5, 0)}},
                                  {{"label", "France"}, {"count", n(size / 8, 0)}}});
    Json languages = Json::array({{{"label", "English"}, {"count", n(size, 0)}},
                                  {{"label", "Japanese"}, {"count", n(size / 3, 0)}},
                                  {{"label", "Korean"}, {"count", n(size / 5, 0)}}});
    Json actors = Json::array();
    Json directors = Json::array();
    // The first ten people become actors and the next six directors; a shorter catalogue just
    // gives shorter groups. The altered ids sit at positions 1 to 3, so they touch actors only.
    // Counts fall with the position, and the added 1 keeps them above zero: for size 36 the first
    // is 36 / 4 + 1 = 10.
    for (std::size_t i = 0; i < cat.people.size() && i < 16; ++i) {
        const catalogue::Person &p = cat.people[i];
        Json id = p.id;
        if (mixed && i == 1)
            id = std::to_string(p.id); // "17" reads 17
        else if (mixed && i == 2)
            id = "x" + std::to_string(p.id); // dropped
        else if (mixed && i == 3)
            id = nullptr; // dropped
        (i < 10 ? actors : directors).push_back(person(p, id, n(size / int(i + 4) + 1, 0), origin));
    }
    Json tags = Json::array({{{"tag", "time travel"}, {"count", n(size / 6, 0)}},
                             {{"tag", "heist"}, {"count", n(size / 8, 0)}},
                             {{"tag", "found family"}, {"count", n(size / 9, 0)}}});
    Json taste = Json::array({{{"tag", "slow burn"}, {"count", n(size / 7, 0)}},
                              {{"tag", "ensemble"}, {"count", n(size / 10, 0)}}});
    Json decades = Json::array();
    // Labels read "1970s" to "2020s", except that the mixed form sends 1990 as a bare number. Size
    // 36 gives counts from 4 + 2 = 6 up to 4 + 12 = 16.
    for (int decade = 1970; decade <= 2020; decade += 10)
        decades.push_back({{"decade", mixed && decade == 1990 ? Json(decade) : Json(std::to_string(decade) + "s")},
                           {"count", n(size / 8 + (decade - 1960) / 5, 0)}});
    Json weekdays = Json::array();
    for (int i = 0; i < 7; ++i)
        weekdays.push_back({{"day", kDays[i]}, {"count", n(size / 7 + i * 2, 0)}});
    // The groups are moved in, so none of the local arrays may be read after this. The average is
    // fixed and not worked out from the distribution; mixed sends it as text.
    return Json{{"totals", std::move(totals)},
                {"memberSince", createdAt},
                {"topGenres", std::move(genres)},
                {"byType", std::move(byType)},
                {"ratings", {{"avgStars", mixed ? Json("3.5") : Json(3.6)}, {"count", n(size / 4, 0)},
                             {"distribution", std::move(distribution)}}},
                {"overTime", std::move(overTime)},
                {"topCountries", std::move(countries)},
                {"topLanguages", std::move(languages)},
                {"topActors", std::move(actors)},
                {"topDirectors", std::move(directors)},
                {"topTags", std::move(tags)},
                {"tasteTags", std::move(taste)},
                {"byDecade", std::move(decades)},
                {"byWeekday", std::move(weekdays)},
                {"watchlistGrowth", std::move(growth)}};
}

// The full record of a long history, with groups far longer than any card shows.
Json largeStats(const std::string &createdAt, const std::string &origin)
{
    // Starts from a plain record of size 2400, so watched is 7200, and then replaces four groups.
    // What isn't replaced, such as genres, months and taste tags, keeps its usual length.
    Json stats = fullStats(createdAt, 2400, false, origin);
    const auto &people = catalogue::Catalogue::get().people;
    Json countries = Json::array();
    // Counts fall by 30 from 4000 to 430 at the last country. They stay positive up to 134
    // countries, so a larger kLargeCountries needs a smaller step.
    for (int i = 0; i < kLargeCountries; ++i)
        countries.push_back({{"label", "Country " + std::to_string(i + 1)}, {"count", 4000 - i * 30}});
    Json actors = Json::array();
    Json directors = Json::array();
    // One loop fills both groups: i from 0 to 499 makes actors, 500 to 999 directors. The rank
    // restarts at 0 for directors, so names and counts (900 down to 401) run alike in both, while
    // ids from 700000 + i stay distinct across them.
    for (int i = 0; i < 2 * kLargePeople; ++i) {
        // Photos of the catalogue's people, over and over: every entry has one.
        const catalogue::Person &face = people[std::size_t(i) % people.size()];
        const bool actor = i < kLargePeople;
        const int rank = actor ? i : i - kLargePeople;
        Json o{{"id", 700000 + i},
               {"name", std::string(actor ? "Actor " : "Director ") + std::to_string(rank + 1)},
               {"count", 900 - rank},
               {"photo", origin + "/person/" + std::to_string(face.id) + ".jpg"}};
        (actor ? actors : directors).push_back(std::move(o));
    }
    Json tags = Json::array();
    for (int i = 0; i < kLargeTags; ++i)
        tags.push_back({{"tag", "tag " + std::to_string(i + 1)}, {"count", 2000 - i}});
    stats["topCountries"] = std::move(countries);
    stats["topActors"] = std::move(actors);
    stats["topDirectors"] = std::move(directors);
    stats["topTags"] = std::move(tags);
    return stats;
}

// Callers hold the state lock, because the control route adds to the same set.
bool isLarge(State &state, const std::string &user)
{
    return state.data<LargeHistory>().users.contains(user);
}

// Only totals and a few titles' worth of groups.
Json sparseStats(const std::string &createdAt)
{
    // The other groups are missing altogether here, while emptyStats sends them as empty arrays,
    // so a client meets both ways of having nothing to show.
    return Json{{"totals", {{"watched", 3}, {"watchedThisYear", 1}, {"watchlist", 5}, {"liked", 1}, {"lists", 0},
                            {"savedLists", 0}, {"savedFranchises", 0}, {"ratingsAndReviews", 1}, {"hours", 5.5}}},
                {"memberSince", createdAt},
                {"topGenres", Json::array({{{"genre", "Drama"}, {"count", 2}}})},
                {"byType", Json::array({{{"type", "MOVIE"}, {"count", 3}}})},
                {"ratings", {{"avgStars", 4}, {"count", 1}, {"distribution", Json::array({{{"score", 8}, {"count", 1}}})}}},
                {"overTime", Json::array({{{"month", "2025-11"}, {"browsed", 3}}})}};
}

Json emptyStats(const std::string &createdAt)
{
    // The average is null, not 0, because nothing has been rated. The sign-up time is still given.
    return Json{{"totals", {{"watched", 0}, {"watchedThisYear", 0}, {"watchlist", 0}, {"liked", 0}, {"lists", 0},
                            {"savedLists", 0}, {"savedFranchises", 0}, {"ratingsAndReviews", 0}, {"hours", 0}}},
                {"memberSince", createdAt},
                {"topGenres", Json::array()}, {"byType", Json::array()},
                {"ratings", {{"avgStars", nullptr}, {"count", 0}, {"distribution", Json::array()}}},
                {"overTime", Json::array()}, {"topCountries", Json::array()}, {"topLanguages", Json::array()},
                {"topActors", Json::array()}, {"topDirectors", Json::array()}, {"topTags", Json::array()},
                {"tasteTags", Json::array()}, {"byDecade", Json::array()}, {"byWeekday", Json::array()},
                {"watchlistGrowth", Json::array()}};
}

// Returns 0 to 15, or -1 when the character is no hex digit, so the caller must test the sign
// before using it.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // The cast matters: std::tolower is undefined for a negative char, which bytes above 127 can
    // be.
    c = char(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The last segment of the raw request path, percent-decoded: a key may hold an encoded "/",
// which the decoded path no longer tells from a separator.
std::optional<std::string> lastRawSegment(const httplib::Request &request)
{
    // With no "?" in the target, find returns npos and the whole target is kept.
    const std::string raw = request.target.substr(0, request.target.find('?'));
    // The cut comes before decoding, while an encoded slash is still "%2F". So
    // "top%20films%2F1990s" stays one segment and decodes to "top films/1990s".
    const std::string segment = raw.substr(raw.rfind('/') + 1);
    std::string out;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] != '%') {
            out += segment[i];
            continue;
        }
        // Both hex digits must follow. In "ab%2" the sign is at 2 and the size is 4, so 4 >= 4
        // refuses it; a complete "%2F" at the end passes.
        if (i + 2 >= segment.size())
            return std::nullopt;
        const int high = hexValue(segment[i + 1]);
        const int low = hexValue(segment[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For "%2F" this is 2 * 16 + 15 = 47, the slash. The two digits are then skipped and the
        // result isn't decoded again, so "%252F" yields the text "%2F".
        out += char(high * 16 + low);
        i += 2;
    }
    return out;
}

void addMeStatsRoutes(Routes &routes, State &state)
{
    routes.Get("/svc/api/me/stats", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        // Without an account record, or without a createdAt in it, memberSince is sent as empty
        // text.
        const Account *account = state.data<Accounts>().byId(*user);
        const std::string createdAt = account ? account->user.value("createdAt", std::string()) : std::string();
        const std::string origin = catalogue::imageOrigin(request, state.options().tls);
        // Asked before the user ids, so an account made large gets the large record even if it is
        // ada's or ben's.
        if (isLarge(state, *user))
            return sendJson(response, largeStats(createdAt, origin));
        // The demo run gets size 240 in plain numbers, the tests size 36 in mixed forms.
        if (*user == "u-ada")
            return sendJson(response, state.options().demo ? fullStats(createdAt, 240, false, origin)
                                                           : fullStats(createdAt, 36, true, origin));
        if (*user == "u-ben")
            return sendJson(response, sparseStats(createdAt));
        sendJson(response, emptyStats(createdAt));
    });

    routes.Get("/svc/api/me/milestones", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        Json list = Json::array();
        const bool large = isLarge(state, *user);
        for (std::size_t i = 0; i < milestonesOf(*user, large); ++i)
            list.push_back(milestoneJson(*user, i, large));
        sendJson(response, Json{{"milestones", std::move(list)}});
    });

    routes.Get("/svc/api/me/milestones/(.+)", [&state](const auto &request, auto &response) {
        // Read from the raw target and not from the route's match, which has already been decoded.
        // It needs only the request, so it runs before the lock is taken.
        const auto key = lastRawSegment(request);
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        const std::size_t count = milestonesOf(*user, isLarge(state, *user));
        // A key that could not be decoded skips the loop and ends in the 404 below. So does a key
        // beyond the user's count: "anime-essentials" is the seventh entry, found for cleo but not
        // for ben.
        for (std::size_t i = 0; key && i < count; ++i) {
            if (*key != allMilestones()[i].key)
                continue;
            const std::string origin = catalogue::imageOrigin(request, state.options().tls);
            Json items = Json::array();
            for (const catalogue::Title *t : milestoneTitles(allMilestones()[i]))
                items.push_back(catalogue::titleRow(*t, origin));
            return sendJson(response, Json{{"items", std::move(items)}});
        }
        sendError(response, 404, "Milestone not found");
    });

    routes.Post("/__control/me-stats/large-history", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || !body->contains("user") || !(*body)["user"].is_string())
            return sendError(response, 400, "user must be text");
        auto guard = state.lock();
        // The user is named in the body, so no session is needed. Repeating the call changes
        // nothing, as the set holds each id once.
        state.data<LargeHistory>().users.insert((*body)["user"].template get<std::string>());
        sendJson(response, Json{{"ok", true}});
    });
}

// Hands the route function to the registry by its area name; nothing else here calls
// addMeStatsRoutes.
const AreaRegistrar meStatsRegistrar("me-stats", addMeStatsRoutes);

} // namespace

} // namespace devsvc
