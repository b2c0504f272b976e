// The catalogue: home, rails, browse, search, franchises, public lists, people and studios,
// release files, and the signed-in viewer's saved items, votes, marked titles and collection
// progress. The data is the fixed fixture of catalogue_fixtures; per-user data is keyed by the
// session's user (accounts.h).
//   GET  /svc/api/home                         {"rows": [...]}
//   GET  /svc/api/home/genres                  a bare list of {"id", "title"}
//   GET  /svc/api/home/trending?window&limit   {"window", "byType": {slice: [...]}} (with the varied rows below)
//   GET  /svc/api/home/latest?limit            {"byType": {...}}
//   GET  /svc/api/home/top-rated?limit         {"content", "total"}
//   GET  /svc/api/watch-type/<slug>?limit      {"slug", "name", "content", "total"}
//   GET  /svc/api/watch-type/<slug>/content?<filters>&limit
//   GET  /svc/api/content/browse?<filters>     {"items", "total", "capped"}
//   GET  /svc/api/search?q&limit&content_type  {"results": [...]}; beside the catalogue it finds a
//        franchise row without a slug ("Unsorted Saga") and a title written like markup
//   GET  /svc/api/search/popular?limit         {"terms": [...]}, one of them written like markup
//   GET  /svc/api/content/<id>/files           {tier: {label: [file rows]}}
//   GET  /svc/api/franchise/cards?limit        {"franchises": [...]}, the catalogue's and then the
//        extras (franchise_extras.h: one with id 0, one without rating or votes)
//   GET  /svc/api/franchise/<slug or id>       {"id", "name", "slug", "description", "content"}
//   GET  /svc/api/lists/public?type&sort&limit {"items", "total"}
//   GET  /svc/api/lists/<id>?limit             {"id", "name", ..., "hasMore", "content"}
//   POST /svc/api/lists/<id>/vote {"value": 1|-1}; DELETE the same path
//   GET  /svc/api/saved/franchises             {"ids": [...]}
//   GET  /svc/api/saved/lists                  {"items": [{"listId", "savedAt"}]}
//   POST|DELETE /svc/api/saved/(franchises|lists)/<id>
//   GET  /svc/api/interactions/<kind>?limit    watched, liked: {"items", "total"}; watchlist: a bare list
//   POST /svc/api/interactions/collection-progress {"listIds", "franchiseIds"} (at most 60 each)
//   GET  /svc/api/people/<id>, /svc/api/studios/<id>
// Filters of browse and the watch-type listing: content_type (MOVIE, SERIES, ANIME, ASIAN),
// genres (ids joined by ","), year_from, year_to, min_rating, min_votes, max_votes, countries
// (names joined by ","), sort_by (rating, year, votes, title, runtime), sort_order (asc, desc).
// Rows carry the forms the client must tolerate: ids, ratings and vote counts as text, null and
// missing keys, and, in the lists the client reads leniently, one malformed row and one entry
// that is not an object.

#include "accounts.h"
#include "catalogue_fixtures.h"
#include "franchise_extras.h"
#include "list_store.h"
#include "registry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

namespace devsvc {

namespace {

using catalogue::Catalogue;
using catalogue::Title;

// The highest "limit" that limitParam accepts, and also the default of the marks listing. The text
// of the 400 answer repeats the number, so both have to change together.
constexpr int kMaxLimit = 500;
constexpr int kListingPage = 60;   // browse answers one page of this many titles
constexpr int kBrowseCountCap = 150; // past this the total is a lower bound ("capped")
// Applies to listIds and franchiseIds separately, so one request may ask for 60 of each.
constexpr std::size_t kProgressChunk = 60;

// What each signed-in user saved and voted, apart from the marks that accounts keep.
struct ViewerData {
    // A set, so saving twice has no effect and the ids are answered in ascending order.
    std::set<int> savedFranchises;
    // A vector cannot refuse duplicates by itself; the save handler keeps each id single by
    // erasing it before appending.
    std::vector<int> savedLists; // in saving order
    // No entry means no vote. Zero is not stored, it is only what the vote answer reports for a
    // missing entry.
    std::map<int, int> votes;    // list id -> 1 or -1
};

// Holds the per-user data behind the saved and vote routes. It is shared between requests, so it
// is read and changed under state.lock(). A reference from of() stays valid while other users are
// added, because map nodes do not move.
struct CatalogueViewers {
    std::map<std::string, ViewerData> byUser;

    ViewerData &of(const std::string &user)
    {
        // try_emplace inserts only when the user is missing, and added tells whether it did. The
        // starting data of "u-ada" is thus written once, and an entry she has emptied since is not
        // filled again.
        auto [it, added] = byUser.try_emplace(user);
        if (added && user == "u-ada") {
            it->second.savedFranchises = {1, 4};
            it->second.savedLists = {2, 5, 9};
            it->second.votes = {{3, 1}};
        }
        return it->second;
    }
};

// Accepts text that is a whole number from end to end. "12" gives 12 and "-5" gives -5, while "",
// "12a", " 12", "+5" and a number too large for 64 bits give none. Range checks are left to the
// caller.
std::optional<std::int64_t> wholeParam(const std::string &text)
{
    std::int64_t value = 0;
    const char *end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

// The "limit" parameter, or fallback; none (and a 400 written) when it is not 1 to 500.
std::optional<int> limitParam(const httplib::Request &request, httplib::Response &response, int fallback)
{
    // A missing parameter takes the fallback, but one that is present and empty goes on to
    // wholeParam and ends in a 400.
    if (!request.has_param("limit"))
        return fallback;
    const auto value = wholeParam(request.get_param_value("limit"));
    if (!value || *value < 1 || *value > kMaxLimit) {
        sendError(response, 400, "limit must be a whole number from 1 to 500");
        return std::nullopt;
    }
    // The range check above leaves 1 to 500, so the narrowing to int loses nothing.
    return int(*value);
}

// Empty parts are dropped, so "1,,3," gives "1" and "3", and an empty text gives no parts at all.
// A filter parameter with an empty value therefore ends up as no condition.
std::vector<std::string> splitComma(const std::string &text)
{
    std::vector<std::string> parts;
    std::size_t at = 0;
    // The test is <= so that a text ending in a comma gets one more round with at equal to size().
    // That round finds no comma, adds no part and breaks out.
    while (at <= text.size()) {
        const auto comma = text.find(',', at);
        const auto end = comma == std::string::npos ? text.size() : comma;
        if (end > at)
            parts.push_back(text.substr(at, end - at));
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    return parts;
}

// MOVIE and SERIES compare the title's slice, while ANIME and ASIAN read flags of their own. A
// type not listed here matches every title, so callers check the name with knownType first.
bool typeMatches(const Title &t, const std::string &type)
{
    if (type == "MOVIE")
        return t.slice() == "movie";
    if (type == "SERIES")
        return t.slice() == "series";
    if (type == "ANIME")
        return t.anime;
    if (type == "ASIAN")
        return t.asian;
    return true;
}

// The comparison is exact, so "movie" in lower case is refused. A type added here needs its case
// in typeMatches too, or it would let every title through.
bool knownType(const std::string &type)
{
    return type == "MOVIE" || type == "SERIES" || type == "ANIME" || type == "ASIAN";
}

// The parsed query of browse and of the watch-type listing. An empty text, empty set or empty
// optional means that the condition was not asked for, so a default Filter keeps every title in
// the order it came.
struct Filter {
    std::string type;
    std::set<int> genres;
    std::optional<std::int64_t> yearFrom, yearTo, minVotes, maxVotes;
    std::optional<double> minRating;
    std::set<std::string> countries;
    std::string sortBy;
    // Has a meaning only together with sortBy; parseFilter leaves it false when no sort_by is
    // given.
    bool ascending = false;
};

// Stops at the first bad parameter. None means that the 400 is already written, so the caller must
// return without writing anything more.
std::optional<Filter> parseFilter(const httplib::Request &request, httplib::Response &response)
{
    Filter f;
    // Writes the answer and returns nullopt, which converts to the empty result, so each check can
    // end with a single return.
    auto bad = [&response](const std::string &what) {
        sendError(response, 400, what);
        return std::nullopt;
    };
    if (request.has_param("content_type")) {
        f.type = request.get_param_value("content_type");
        if (!knownType(f.type))
            return bad("content_type must be MOVIE, SERIES, ANIME or ASIAN");
    }
    if (request.has_param("genres")) {
        for (const std::string &part : splitComma(request.get_param_value("genres"))) {
            const auto id = wholeParam(part);
            if (!id)
                return bad("genres must be genre ids joined by commas");
            // The set drops repeated ids, and a title needs just one of the genres to pass.
            f.genres.insert(int(*id));
        }
    }
    // Pairs each key with the address of its field, so the four whole-number bounds share one
    // check. The copied pairs still point into f. Every pair must have the same type, which is why
    // min_rating, kept as a double, is read on its own below.
    for (auto [key, target] : {std::pair{"year_from", &f.yearFrom}, std::pair{"year_to", &f.yearTo},
                               std::pair{"min_votes", &f.minVotes}, std::pair{"max_votes", &f.maxVotes}}) {
        if (!request.has_param(key))
            continue;
        *target = wholeParam(request.get_param_value(key));
        if (!*target)
            return bad(std::string(key) + " must be a whole number");
    }
    if (request.has_param("min_rating")) {
        // Only whole numbers pass although the field is a double: "7" becomes 7.0 and "7.5" is a
        // 400.
        const auto rating = wholeParam(request.get_param_value("min_rating"));
        if (!rating)
            return bad("min_rating must be a whole number");
        f.minRating = double(*rating);
    }
    if (request.has_param("countries")) {
        for (const std::string &country : splitComma(request.get_param_value("countries")))
            f.countries.insert(country);
    }
    if (request.has_param("sort_by")) {
        f.sortBy = request.get_param_value("sort_by");
        if (f.sortBy != "rating" && f.sortBy != "year" && f.sortBy != "votes" && f.sortBy != "title"
            && f.sortBy != "runtime")
            return bad("sort_by must be rating, year, votes, title or runtime");
        // sort_order is looked at only when sort_by is present; without sort_by even a misspelt
        // order goes unnoticed.
        const std::string order = request.has_param("sort_order") ? request.get_param_value("sort_order")
                                                                  : "desc";
        if (order != "asc" && order != "desc")
            return bad("sort_order must be asc or desc");
        f.ascending = order == "asc";
    }
    return f;
}

// Takes its own vector of pointers, so a caller can move one in and the catalogue itself is not
// touched. The predicate returns true for a title to drop, so a title must meet every condition
// that was given.
std::vector<const Title *> applyFilter(std::vector<const Title *> titles, const Filter &f)
{
    std::erase_if(titles, [&f](const Title *t) {
        if (!f.type.empty() && !typeMatches(*t, f.type))
            return true;
        if (!f.genres.empty()
            && std::none_of(t->genres.begin(), t->genres.end(), [&f](int g) { return f.genres.contains(g); }))
            return true;
        // The bounds are inclusive: year_from and year_to both 2000 keep exactly the titles of
        // 2000. Rating and votes work the same way.
        if (f.yearFrom && t->year < *f.yearFrom)
            return true;
        if (f.yearTo && t->year > *f.yearTo)
            return true;
        if (f.minRating && t->rating < *f.minRating)
            return true;
        if (f.minVotes && t->votes < *f.minVotes)
            return true;
        if (f.maxVotes && t->votes > *f.maxVotes)
            return true;
        return !f.countries.empty() && !f.countries.contains(t->country);
    });
    if (f.sortBy.empty())
        return titles;
    // Brings the numeric sort fields to double so that one comparison serves them all. The last
    // return stands for "runtime": parseFilter admits no other names, and "title" is compared as
    // text before key is called.
    auto key = [&f](const Title *t) -> double {
        if (f.sortBy == "rating")
            return t->rating;
        if (f.sortBy == "year")
            return t->year;
        if (f.sortBy == "votes")
            return double(t->votes);
        return t->runtime;
    };
    // Titles that compare equal keep the order they came in, for both directions, because
    // descending swaps the arguments instead of reversing the result. In browse, which passes the
    // most voted first, two titles rated 8.0 with 900 and 500 votes stay in that order under asc
    // and desc alike.
    std::stable_sort(titles.begin(), titles.end(), [&](const Title *a, const Title *b) {
        if (f.sortBy == "title")
            return f.ascending ? a->title < b->title : b->title < a->title;
        return f.ascending ? key(a) < key(b) : key(b) < key(a);
    });
    return titles;
}

// Keeps the order of ids and skips those the catalogue does not know, so the result can be shorter
// than ids. The pointers lead into the shared catalogue and are not owned here.
std::vector<const Title *> titlesOf(const std::vector<std::int64_t> &ids)
{
    std::vector<const Title *> out;
    for (auto id : ids)
        if (const Title *t = Catalogue::get().title(id))
            out.push_back(t);
    return out;
}

// Writes the first limit titles as rows; a limit beyond the end gives them all, and 0 gives an
// empty array. Callers that need the full count take it from titles, not from the rows.
Json rowsOf(const std::vector<const Title *> &titles, const std::string &origin, std::size_t limit,
            bool notes = false)
{
    Json rows = Json::array();
    for (std::size_t i = 0; i < titles.size() && i < limit; ++i)
        rows.push_back(catalogue::titleRow(*titles[i], origin, notes));
    return rows;
}

// These names serve both as keys of byType and as the values compared with a title's slice(), so
// they must match exactly. "all" is not among them because byTypeOf adds it separately.
const char *const kSlices[] = {"movie", "series", "anime", "asian"};

// Picks without reordering, so a slice of a sorted list is itself sorted and byTypeOf needs no
// second sort.
std::vector<const Title *> ofSlice(const std::vector<const Title *> &ordered, const std::string &slice)
{
    std::vector<const Title *> out;
    for (const Title *t : ordered)
        if (slice == "all" || t->slice() == slice)
            out.push_back(t);
    return out;
}

// Every name other than day and week gets the value for month. The trending route refuses unknown
// windows before it comes to that, and home passes "day".
std::uint64_t windowSalt(const std::string &window)
{
    return window == "day" ? 17 : window == "week" ? 29 : 43;
}

// Popularity with a per-window wobble, so each window orders the titles differently.
std::vector<const Title *> trending(const std::string &window)
{
    // A local copy of the pointers, so sorting does not disturb the catalogue.
    auto titles = Catalogue::get().slice("all");
    const std::uint64_t salt = windowSalt(window);
    auto score = [salt](const Title *t) {
        // A fixed pseudo-random share from 0 to 0.999, made from id and window, so the same window
        // gives the same order on every call. For id 101 the product ends in 861: day adds 17 * 97
        // = 1649 and gives 0.510, week adds 2813 and gives 0.674, month adds 4171 and gives 0.032.
        // Unsigned arithmetic keeps even an overflow defined.
        const double wobble = double((std::uint64_t(t->id) * 2654435761ULL + salt * 97) % 1000) / 1000.0;
        // The + 1 keeps the logarithm finite for a title without votes, which then scores 0. The
        // logarithm flattens large vote counts, so the factor of 0.6 to just under 1.6 can change
        // the order.
        return std::log(double(t->votes) + 1) * (0.6 + wobble);
    };
    std::stable_sort(titles.begin(), titles.end(),
                     [&](const Title *a, const Title *b) { return score(a) > score(b); });
    return titles;
}

std::vector<const Title *> latest()
{
    // Works on a copy again; titles of the same date keep the catalogue's order.
    auto titles = Catalogue::get().slice("all");
    std::stable_sort(titles.begin(), titles.end(),
                     [](const Title *a, const Title *b) { return a->releaseDate > b->releaseDate; });
    return titles;
}

// Titles with fewer than 10000 votes are left out and one with exactly 10000 stays. The size of
// this list is the "total" of the top-rated route, so the threshold changes that number too.
std::vector<const Title *> topRated()
{
    auto titles = Catalogue::get().slice("all");
    std::erase_if(titles, [](const Title *t) { return t->votes < 10000; });
    std::stable_sort(titles.begin(), titles.end(), [](const Title *a, const Title *b) {
        // Equal ratings are decided by the votes, and titles equal in both keep the catalogue's
        // order.
        return a->rating != b->rating ? a->rating > b->rating : a->votes > b->votes;
    });
    return titles;
}

// Groups one ordered list into the rails of an answer, cutting "all" at allLimit and each slice at
// sliceLimit. With withAll false the key "all" is missing altogether, not empty, and allLimit has
// no effect; the latest rails pass 0 for it.
Json byTypeOf(const std::vector<const Title *> &ordered, const std::string &origin, std::size_t allLimit,
              std::size_t sliceLimit, bool withAll = true, bool notes = false)
{
    Json byType = Json::object();
    if (withAll)
        byType["all"] = rowsOf(ordered, origin, allLimit, notes);
    // Each slice is filtered first and cut afterwards, so it can hold titles that lie beyond the
    // cut of "all". A slice without titles is still there as an empty array.
    for (const char *slice : kSlices)
        byType[slice] = rowsOf(ofSlice(ordered, slice), origin, sliceLimit, notes);
    return byType;
}

double roundTo(double value, int decimals)
{
    // With 2 decimals, 7.6667 becomes 766.67, rounds to 767 and returns as 7.67. Halves round away
    // from zero.
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Gathers years, ratings and votes in one pass over the titles that the catalogue holds. Ids it
// does not know count neither in titleCount nor in the average.
Json franchiseCard(const catalogue::Franchise &f, const std::string &origin)
{
    const auto members = titlesOf(f.titles);
    int startYear = 0, endYear = 0;
    double ratingSum = 0;
    std::int64_t votes = 0;
    Json entries = Json::array();
    for (const Title *t : members) {
        // Year 0 stands for no year and must not become the earliest one. Titles of 0, 2005 and
        // 1999 give 1999 as start and 2005 as end; if all are 0, both years are sent as null.
        if (t->year && (!startYear || t->year < startYear))
            startYear = t->year;
        endYear = std::max(endYear, t->year);
        ratingSum += t->rating;
        votes += t->votes;
        // The preview shows the first four members in the franchise's own order, while the sums
        // run over all of them.
        if (entries.size() < 4)
            entries.push_back({{"title", t->title}, {"poster", origin + "/poster/" + std::to_string(t->id) + ".jpg"}});
    }
    // The average is formed only when there are members, which avoids a division by zero; an empty
    // franchise gets null. Ratings 7, 8 and 8 give 23 / 3, sent as 7.67.
    return Json{{"id", f.id},
                {"name", f.name},
                {"slug", f.slug},
                {"description", f.description.empty() ? Json(nullptr) : Json(f.description)},
                {"titleCount", members.size()},
                {"startYear", startYear ? Json(startYear) : Json(nullptr)},
                {"endYear", endYear ? Json(endYear) : Json(nullptr)},
                {"avgRating", members.empty() ? Json(nullptr) : Json(roundTo(ratingSum / double(members.size()), 2))},
                {"totalVotes", votes},
                {"entries", std::move(entries)}};
}

// Each slug must name a watch type the catalogue holds, because the pointer is followed without a
// test. The same goes for watchTypeRows.
Json bucketsOf(std::initializer_list<const char *> slugs)
{
    Json buckets = Json::array();
    for (const char *slug : slugs)
        buckets.push_back({{"slug", slug}, {"label", Catalogue::get().watchType(slug)->label}});
    return buckets;
}

Json watchTypeRows(const char *slug, const std::string &origin, std::size_t limit = 24)
{
    return rowsOf(titlesOf(Catalogue::get().watchType(slug)->titles), origin, limit);
}

// The trending windows carry the cases the carousel and the cards must draw: an empty, a blank
// and a long plot, a title without rating, year or pictures, and backdrops already sized through
// the resize path (whose "width=" the cards replace with their own).
void varyTrendingRows(Json &rows, const std::string &origin)
{
    // The case depends on the position in the list, so a list shorter than five rows shows just
    // the first of them. Row 0 is left as it came.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Json &row = rows[i];
        if (i == 1)
            row["plot_summary"] = "";
        else if (i == 2)
            row["plot_summary"] = "   ";
        else if (i == 3) {
            std::string plot = row.value("plot_summary", std::string("A long plot."));
            std::string longPlot;
            // Repeats the plot 24 times with single spaces between. The fallback text of 12
            // characters would give 24 * 12 + 23 = 311.
            for (int k = 0; k < 24; ++k)
                longPlot += (k ? " " : "") + plot;
            row["plot_summary"] = longPlot;
        } else if (i == 4) {
            // Rating and date are removed, not set to null, while the pictures become empty
            // strings, so one row shows both forms of missing data.
            row.erase("mean_rating");
            row.erase("release_date");
            row["poster"] = "";
            row["backdrop"] = "";
        } else if (i % 3 == 2 && row["backdrop"].is_string()) {
            // Since index 2 is already taken by the blank plot, the resized backdrops start at row
            // 5 and go on with 8, 11 and so on. The id can be text or a number in a row, and the
            // path needs it as text either way.
            const Json &id = row["content_id"];
            const std::string name = id.is_string() ? id.get<std::string>() : std::to_string(id.get<std::int64_t>());
            row["backdrop"] = origin + "/cdn-cgi/image/width=1280,quality=78,format=auto/backdrop/" + name + ".jpg";
        }
    }
}

// Every list in the home answer is read strictly: no malformed rows here.
Json homeAnswer(const std::string &origin)
{
    const Catalogue &c = Catalogue::get();
    Json rows = Json::array();
    // "all" holds up to 24 titles and each slice up to 12.
    rows.push_back({{"name", "Trending"}, {"key", "trending"}, {"kind", "trending"},
                    {"byType", byTypeOf(trending("day"), origin, 24, 12)}});
    // This row has no "all" and is the only one here that asks for the notes in its title rows.
    rows.push_back({{"name", "Latest"}, {"key", "latest"}, {"kind", "sliced"},
                    {"byType", byTypeOf(latest(), origin, 0, 12, false, true)}});
    rows.push_back({{"name", "Top Rated"}, {"key", "top_rated"}, {"kind", "sliced"},
                    {"byType", byTypeOf(topRated(), origin, 24, 12)}});
    // In the bucket rows the content sent along is that of the preselected bucket, so the slug has
    // to be the same in both places.
    rows.push_back({{"name", "Best Of"}, {"key", "best_of"}, {"kind", "buckets"}, {"slug", "best-of-decade"},
                    {"buckets", bucketsOf({"best-of-decade", "best-of-all-time"})},
                    {"defaultSlug", "best-of-decade"}, {"content", watchTypeRows("best-of-decade", origin)}});
    // The first eight franchises in the catalogue's order, or fewer if it holds fewer.
    Json featured = Json::array();
    for (std::size_t i = 0; i < 8 && i < c.franchises.size(); ++i)
        featured.push_back(franchiseCard(c.franchises[i], origin));
    rows.push_back({{"name", "Featured Franchises"}, {"key", "franchises"}, {"kind", "franchises"},
                    {"franchises", std::move(featured)}});
    rows.push_back({{"name", "Movies by Genre"}, {"key", "movies_by_genre"}, {"kind", "buckets"},
                    {"buckets", bucketsOf({"action-movies", "comedy-movies", "thriller-movies", "scifi-movies"})},
                    {"defaultBucket", "action-movies"}, {"content", watchTypeRows("action-movies", origin)}});
    // The preselected bucket goes by a different key from row to row: here selectedBucket,
    // elsewhere defaultSlug or defaultBucket. This row also puts its titles under byType, beside
    // an "all" that is empty, and has no content key.
    rows.push_back({{"name", "Anime by Genre"}, {"key", "anime_by_genre"}, {"kind", "buckets"},
                    {"buckets", bucketsOf({"shonen-anime", "slice-of-life-anime"})},
                    {"selectedBucket", "shonen-anime"},
                    {"byType", {{"all", Json::array()}, {"anime", watchTypeRows("shonen-anime", origin)}}}});
    // defaultSlug is present but null here, and defaultBucket names the bucket whose titles are in
    // content.
    rows.push_back({{"name", "Asian Dramas"}, {"key", "asian_by_genre"}, {"kind", "buckets"},
                    {"buckets", bucketsOf({"k-drama", "c-drama", "j-drama"})}, {"defaultSlug", nullptr},
                    {"defaultBucket", "k-drama"}, {"content", watchTypeRows("k-drama", origin)}});
    rows.push_back({{"name", "Series Picks"}, {"key", "series_picks"}, {"kind", "buckets"},
                    {"buckets", bucketsOf({"binge-worthy", "crime-series"})}, {"defaultSlug", "binge-worthy"},
                    {"content", watchTypeRows("binge-worthy", origin)}});
    // A rail has one slug and no buckets to choose from.
    rows.push_back({{"name", "Romance Dramas"}, {"key", "drama_by_romance"}, {"kind", "rail"},
                    {"slug", "romance-drama"}, {"content", watchTypeRows("romance-drama", origin)}});
    rows.push_back({{"name", "Editors' Choice"}, {"key", "editors_choice"}, {"kind", "rail"},
                    {"slug", "editors-choice"}, {"content", watchTypeRows("editors-choice", origin)}});
    return Json{{"rows", std::move(rows)}};
}

// The fixture's score plus the stored votes of all users; a score of 40 with votes 1, 1 and -1
// gives 41. The sum is made anew on each call and l.score is left alone, so taking a vote back
// needs no more than erasing it.
int listScore(const catalogue::PublicList &l, CatalogueViewers &viewers)
{
    int score = l.score;
    for (const auto &[user, data] : viewers.byUser)
        if (const auto vote = data.votes.find(l.id); vote != data.votes.end())
            score += vote->second;
    return score;
}

// Counts over the collection's titles, so watched ids outside it do not matter: titles 1, 2, 3 and
// watched 3, 1, 9 give 2.
std::size_t watchedCount(const std::vector<std::int64_t> &titles, const std::vector<std::int64_t> &watched)
{
    return std::size_t(std::count_if(titles.begin(), titles.end(), [&watched](std::int64_t id) {
        return std::find(watched.begin(), watched.end(), id) != watched.end();
    }));
}

// Returns the live list inside the accounts, the same one the mark routes change, and creates it
// empty if it is missing. The caller must hold state.lock() for as long as it uses the reference.
std::vector<std::int64_t> &marksOf(State &state, const std::string &user, const std::string &kind)
{
    return state.data<Accounts>().marks[user][kind];
}

// Needs state.lock() to be held, because the score and the watched count come from shared state.
// The user affects just the watched count and may be none.
Json listCard(const catalogue::PublicList &l, const std::string &origin, State &state,
              const std::optional<std::string> &user)
{
    Json posters = Json::array();
    for (std::size_t i = 0; i < l.titles.size() && i < 4; ++i)
        posters.push_back(origin + "/poster/" + std::to_string(l.titles[i]) + ".jpg");
    Json card{{"id", l.id},
              {"name", l.name},
              {"description", l.description.empty() ? Json(nullptr) : Json(l.description)}};
    // Only a list below kFirstOwnListId without a description gets this key, for instance "12
    // titles by" and the owner's name. For other lists it is left out.
    if (l.description.empty() && l.id < kFirstOwnListId)
        card["computedSubtitle"] = std::to_string(l.titles.size()) + " titles by " + l.ownerName;
    card["itemCount"] = l.titles.size();
    card["owner"] = l.owner;
    card["ownerName"] = l.ownerName.empty() ? Json(nullptr) : Json(l.ownerName);
    card["ownerImage"] = l.ownerImage ? Json(origin + "/person/owner-" + l.owner + ".jpg") : Json(nullptr);
    card["saves"] = l.saves;
    card["score"] = listScore(l, state.data<CatalogueViewers>());
    card["createdAt"] = l.createdAt;
    // An unknown update time leaves the key out, whereas an absent description, owner name or
    // image is sent as null.
    if (!l.updatedAt.empty())
        card["updatedAt"] = l.updatedAt;
    card["previewPosters"] = std::move(posters);
    card["visibility"] = l.visibility;
    // The service counts watched titles of some lists itself; the client asks for the rest.
    if (user && l.id % 3 == 0)
        card["watched_count"] = watchedCount(l.titles, marksOf(state, *user, "watched"));
    return card;
}

// Any visibility except "private" lets everyone see the list, signed in or not; a private one
// shows to its owner alone. Callers answer 404 when this is false, the same as for a list that
// does not exist.
bool visibleTo(const catalogue::PublicList &l, const std::optional<std::string> &user)
{
    return l.visibility != "private" || (user && *user == l.ownerUserId);
}

void notFound(httplib::Response &response, const std::string &message)
{
    sendJson(response, Json{{"message", message}}, 404);
}

void unauthorized(httplib::Response &response)
{
    sendError(response, 401, "Unauthorized");
}

// Compares without regard to case, byte by byte. An empty needle is found in every text, so the
// search route tests for an empty query first.
bool containsFolded(const std::string &text, const std::string &needle)
{
    auto fold = [](std::string s) {
        // The parameter is unsigned char because tolower is undefined for negative values, which
        // bytes outside ASCII can have as plain char.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return s;
    };
    return fold(text).find(fold(needle)) != std::string::npos;
}

// Drops blanks, tabs and line ends at both ends; for "  ab " the first kept position is 2 and the
// last 3, so the length is 3 - 2 + 1 = 2. Text made of nothing else gives an empty string.
std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A list of whole numbers, or none: the progress body's id lists.
std::optional<std::vector<std::int64_t>> idList(const Json &body, const char *key)
{
    std::vector<std::int64_t> ids;
    // A missing key counts as an empty list, while a value that is not an array, null included,
    // gives none and so a 400. The body must be an object, which the caller checks.
    if (!body.contains(key))
        return ids;
    const Json &value = body[key];
    if (!value.is_array())
        return std::nullopt;
    for (const Json &id : value) {
        if (!id.is_number_integer())
            return std::nullopt;
        ids.push_back(id.get<std::int64_t>());
    }
    return ids;
}

// Handlers that read just the fixed catalogue take no lock; those that touch sessions, marks,
// votes, saved items or the list store do. All of them run after this function has returned, so
// they hold copies of the local helpers and a reference to state, which must outlive them.
void addCatalogueRoutes(Routes &routes, State &state)
{
    const bool tls = state.options().tls;
    // Captures tls by value, so the copies in the handlers do not depend on this function's
    // locals.
    auto origin = [tls](const httplib::Request &request) { return catalogue::imageOrigin(request, tls); };

    routes.Get("/svc/api/home", [origin](const auto &request, auto &response) {
        sendJson(response, homeAnswer(origin(request)));
    });

    routes.Get("/svc/api/home/genres", [](const auto &, auto &response) {
        Json genres = Json::array();
        // Odd ids go out as text and even ones as numbers: 7 becomes "7" and 8 stays 8.
        for (const catalogue::Genre &g : Catalogue::get().genres)
            genres.push_back({{"id", g.id % 2 ? Json(std::to_string(g.id)) : Json(g.id)}, {"title", g.title}});
        sendJson(response, genres);
    });

    routes.Get("/svc/api/home/trending", [origin](const auto &request, auto &response) {
        const std::string window = request.get_param_value("window");
        // The window is required, since a missing parameter reads as empty and is refused like an
        // unknown name.
        if (window != "day" && window != "week" && window != "month")
            return sendError(response, 400, "window must be day, week or month");
        const auto limit = limitParam(request, response, 24);
        if (!limit)
            return;
        Json byType = byTypeOf(trending(window), origin(request), std::size_t(*limit), std::size_t(*limit));
        // Each list is varied by its own positions, so "all" and every slice have their own set of
        // special rows.
        for (auto &[slice, rows] : byType.items())
            varyTrendingRows(rows, origin(request));
        // Added after the cut and the variation, so these entries reach the client unchanged and
        // come on top of the limit.
        byType["all"].push_back(catalogue::malformedRow());
        byType["movie"].push_back("withdrawn");
        sendJson(response, Json{{"window", window}, {"byType", std::move(byType)}});
    });

    routes.Get("/svc/api/home/latest", [origin](const auto &request, auto &response) {
        const auto limit = limitParam(request, response, 24);
        if (!limit)
            return;
        Json byType = byTypeOf(latest(), origin(request), 0, std::size_t(*limit), false, true);
        byType["series"].push_back(catalogue::malformedRow());
        sendJson(response, Json{{"byType", std::move(byType)}});
    });

    routes.Get("/svc/api/home/top-rated", [origin](const auto &request, auto &response) {
        const auto limit = limitParam(request, response, 24);
        if (!limit)
            return;
        // The full list is kept because total counts every top-rated title, neither cut by limit
        // nor raised by the malformed row.
        const auto titles = topRated();
        Json content = rowsOf(titles, origin(request), std::size_t(*limit));
        content.push_back(catalogue::malformedRow());
        sendJson(response, Json{{"content", std::move(content)}, {"total", titles.size()}});
    });

    routes.Get("/svc/api/watch-type/([^/]+)", [origin](const auto &request, auto &response) {
        const catalogue::WatchType *w = Catalogue::get().watchType(request.matches.str(1));
        if (!w)
            return notFound(response, "Watch type not found");
        const auto limit = limitParam(request, response, 24);
        if (!limit)
            return;
        sendJson(response, Json{{"slug", w->slug},
                                {"name", w->label},
                                {"content", rowsOf(titlesOf(w->titles), origin(request), std::size_t(*limit))},
                                {"total", w->titles.size()}});
    });

    routes.Get("/svc/api/watch-type/([^/]+)/content", [origin](const auto &request, auto &response) {
        const catalogue::WatchType *w = Catalogue::get().watchType(request.matches.str(1));
        if (!w)
            return notFound(response, "Watch type not found");
        const auto limit = limitParam(request, response, 48);
        // The filter is parsed only if the limit was good, so at most one 400 is written. A
        // missing limit also leaves filter empty, which lets the single test below cover both and
        // makes reading *limit valid afterwards.
        const auto filter = limit ? parseFilter(request, response) : std::nullopt;
        if (!filter)
            return;
        const auto titles = applyFilter(titlesOf(w->titles), *filter);
        Json content = rowsOf(titles, origin(request), std::size_t(*limit));
        // The null entry is added only when titles matched, so an empty result stays an empty
        // list.
        if (!content.empty())
            content.push_back(nullptr);
        sendJson(response, Json{{"content", std::move(content)}, {"total", titles.size()}});
    });

    routes.Get("/svc/api/content/browse", [origin](const auto &request, auto &response) {
        const auto filter = parseFilter(request, response);
        if (!filter)
            return;
        // The service's own order: most voted first.
        auto all = Catalogue::get().slice("all");
        // Sorting before the filter matters: this order stays when no sort_by is given and decides
        // between equal titles when one is.
        std::stable_sort(all.begin(), all.end(), [](const Title *a, const Title *b) { return a->votes > b->votes; });
        const auto titles = applyFilter(std::move(all), *filter);
        // The page size is fixed and no limit is read. With 75 matches the answer has 60 rows and
        // the two odd entries below, and a total of 75.
        Json items = rowsOf(titles, origin(request), kListingPage);
        if (!items.empty()) {
            items.push_back(catalogue::malformedRow());
            items.push_back(42);
        }
        // 150 matches are reported as 150 and not capped; 151 are reported as 150 with capped
        // true.
        const bool capped = titles.size() > std::size_t(kBrowseCountCap);
        sendJson(response, Json{{"items", std::move(items)},
                                {"total", capped ? std::size_t(kBrowseCountCap) : titles.size()},
                                {"capped", capped}});
    });

    routes.Get("/svc/api/search", [origin](const auto &request, auto &response) {
        if (!request.has_param("q"))
            return sendError(response, 400, "q is required");
        const auto limit = limitParam(request, response, 20);
        if (!limit)
            return;
        const std::string type = request.get_param_value("content_type");
        if (!type.empty() && !knownType(type))
            return sendError(response, 400, "content_type must be MOVIE, SERIES, ANIME or ASIAN");
        // A missing q is an error, but a blank one is a valid search with empty results, without
        // even the malformed row.
        const std::string q = trimmed(request.get_param_value("q"));
        Json results = Json::array();
        if (!q.empty()) {
            const std::string base = origin(request);
            // Franchises appear only in a search without a type. They come before the titles and
            // share the limit with them, so enough matching franchises leave no room for titles.
            if (type.empty()) {
                for (const catalogue::Franchise &f : Catalogue::get().franchises) {
                    if (!containsFolded(f.name, q) || results.size() >= std::size_t(*limit))
                        continue;
                    // The poster is that of the first title, so a franchise needs at least one.
                    results.push_back({{"content_id", f.id},
                                       {"content_type", "FRANCHISE"},
                                       {"title", f.name},
                                       {"poster", base + "/poster/" + std::to_string(f.titles.front()) + ".jpg"},
                                       {"franchise_slug", f.slug},
                                       {"entry_count", f.titles.size()}});
                }
            }
            auto titles = Catalogue::get().slice("all");
            // Drops titles whose name lacks the query or whose type differs; what is left is put
            // in order of votes before the limit cuts it.
            std::erase_if(titles, [&](const Title *t) {
                return !containsFolded(t->title, q) || (!type.empty() && !typeMatches(*t, type));
            });
            std::stable_sort(titles.begin(), titles.end(),
                             [](const Title *a, const Title *b) { return a->votes > b->votes; });
            for (const Title *t : titles) {
                if (results.size() >= std::size_t(*limit))
                    break;
                results.push_back(catalogue::titleRow(*t, base));
            }
            // Rows the catalogue itself does not hold: a franchise the service sent without its
            // slug, and a title that reads like markup.
            if (type.empty() && containsFolded("Unsorted Saga", q) && results.size() < std::size_t(*limit))
                results.push_back({{"content_id", 990001},
                                   {"content_type", "FRANCHISE"},
                                   {"title", "Unsorted Saga"},
                                   {"poster", base + "/poster/990001.jpg"}});
            // Unlike the franchise row above, this one is offered whatever type was asked for.
            if (containsFolded("<i>Markup</i> & Co", q) && results.size() < std::size_t(*limit))
                results.push_back({{"content_id", 990002},
                                   {"content_type", "MOVIE"},
                                   {"title", "<i>Markup</i> & Co"},
                                   {"plot_summary", "<b>Not bold</b> <img src=\"http://127.0.0.1:1/x.png\">"},
                                   {"poster", base + "/poster/990002.jpg"}});
            // Comes after the limit has been applied, so a search with limit 20 can answer 21
            // entries.
            if (!results.empty())
                results.push_back(catalogue::malformedRow());
        }
        sendJson(response, Json{{"results", std::move(results)}});
    });

    routes.Get("/svc/api/search/popular", [](const auto &request, auto &response) {
        const auto limit = limitParam(request, response, 8);
        if (!limit)
            return;
        // There are nine terms and the default limit is 8, so "arrival" shows only when more are
        // asked for.
        static const char *const kPopular[] = {"dune", "star", "<b>bold</b> & co", "c++", "a&b",
                                               "salt & iron", "caf\u00e9", "night", "arrival"};
        Json terms = Json::array();
        for (const char *term : kPopular)
            if (terms.size() < std::size_t(*limit))
                terms.push_back(term);
        sendJson(response, Json{{"terms", std::move(terms)}});
    });

    routes.Get("/svc/api/content/([0-9]+)/files", [](const auto &request, auto &response) {
        // The route admits digits only, but a number too long for 64 bits still gives none here
        // and ends in the same 404 as an unknown id.
        const auto id = wholeParam(request.matches.str(1));
        const Title *t = id ? Catalogue::get().title(*id) : nullptr;
        if (!t)
            return notFound(response, "Content not found");
        sendJson(response, catalogue::releaseFiles(*t));
    });

    // This route has to stay ahead of the one for a single franchise, whose pattern would also
    // match "cards".
    routes.Get("/svc/api/franchise/cards", [origin](const auto &request, auto &response) {
        const auto limit = limitParam(request, response, 50);
        if (!limit)
            return;
        Json cards = Json::array();
        for (const catalogue::Franchise &f : Catalogue::get().franchises)
            if (cards.size() < std::size_t(*limit))
                cards.push_back(franchiseCard(f, origin(request)));
        // The extras follow the catalogue's franchises within the same limit, so a small limit
        // hides them.
        for (const franchise_extras::Extra &extra : franchise_extras::all())
            if (cards.size() < std::size_t(*limit))
                cards.push_back(franchise_extras::card(extra, origin(request)));
        sendJson(response, Json{{"franchises", std::move(cards)}});
    });

    routes.Get("/svc/api/franchise/([^/]+)", [origin](const auto &request, auto &response) {
        const catalogue::Franchise *f = Catalogue::get().franchise(request.matches.str(1));
        // The extras are asked only when the catalogue has no match, so the catalogue wins if both
        // know a name. The answer is the extra's card with content added, and it gets no malformed
        // row.
        if (const franchise_extras::Extra *extra = f ? nullptr : franchise_extras::find(request.matches.str(1))) {
            Json detail = franchise_extras::card(*extra, origin(request));
            detail["content"] = rowsOf(titlesOf(extra->titles), origin(request), extra->titles.size());
            return sendJson(response, detail);
        }
        if (!f)
            return notFound(response, "Franchise not found");
        const std::string base = origin(request);
        Json content = rowsOf(titlesOf(f->titles), base, f->titles.size());
        // One entry beyond the franchise's real titles, for the client to skip.
        content.push_back(catalogue::malformedRow());
        sendJson(response, Json{{"id", f->id},
                                {"name", f->name},
                                {"slug", f->slug},
                                {"description", f->description.empty() ? Json(nullptr) : Json(f->description)},
                                {"titleImageUrl", base + "/backdrop/" + std::to_string(f->titles.front()) + ".jpg"},
                                {"content", std::move(content)}});
    });

    routes.Get("/svc/api/lists/public", [origin, &state](const auto &request, auto &response) {
        const std::string type = request.get_param_value("type");
        if (!type.empty() && !knownType(type))
            return sendError(response, 400, "type must be MOVIE, SERIES, ANIME or ASIAN");
        const std::string sort = request.has_param("sort") ? request.get_param_value("sort") : "votes";
        if (sort != "votes" && sort != "saved" && sort != "items" && sort != "new" && sort != "az")
            return sendError(response, 400, "sort must be votes, saved, items, new or az");
        const auto limit = limitParam(request, response, 24);
        if (!limit)
            return;
        // Taken after the parameters are checked and held to the end, because the vector below
        // keeps pointers into the list store and the cards read users' marks and votes.
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        auto &viewers = state.data<CatalogueViewers>();
        std::vector<const catalogue::PublicList *> lists;
        // Users' own public lists have no type: they show only in the unfiltered index.
        for (const catalogue::PublicList &l : listStore(state).lists)
            if (l.visibility == "public" && (type.empty() || l.type == type))
                lists.push_back(&l);
        // By default the live score decides, so a new vote can move a list at once. Lists that
        // compare equal keep the store's order.
        std::stable_sort(lists.begin(), lists.end(), [&](const auto *a, const auto *b) {
            if (sort == "saved")
                return a->saves > b->saves;
            if (sort == "items")
                return a->titles.size() > b->titles.size();
            if (sort == "new")
                return a->createdAt > b->createdAt;
            if (sort == "az")
                return a->name < b->name;
            return listScore(*a, viewers) > listScore(*b, viewers);
        });
        Json items = Json::array();
        for (std::size_t i = 0; i < lists.size() && i < std::size_t(*limit); ++i)
            items.push_back(listCard(*lists[i], origin(request), state, user));
        // The total counts all matching lists, not just those within the limit.
        sendJson(response, Json{{"items", std::move(items)}, {"total", lists.size()}});
    });

    routes.Get("/svc/api/lists/([0-9]+)", [origin, &state](const auto &request, auto &response) {
        const auto id = wholeParam(request.matches.str(1));
        const auto limit = limitParam(request, response, 60);
        if (!limit)
            return;
        auto guard = state.lock();
        const catalogue::PublicList *l = id ? listStore(state).find(*id) : nullptr;
        // A private list of someone else gets the same answer as an id that does not exist.
        if (!l || !visibleTo(*l, sessionUser(request, state)))
            return notFound(response, "List not found");
        Json content = rowsOf(titlesOf(l->titles), origin(request), std::size_t(*limit));
        // Among the lists below kFirstOwnListId, those with ids 5, 10, 15 and so on carry the
        // malformed row; users' own lists do not.
        if (l->id % 5 == 0 && l->id < kFirstOwnListId)
            content.push_back(catalogue::malformedRow());
        sendJson(response, Json{{"id", l->id},
                                {"name", l->name},
                                {"description", l->description.empty() ? Json(nullptr) : Json(l->description)},
                                {"itemCount", l->titles.size()},
                                {"visibility", l->visibility},
                                {"owner", l->owner},
                                {"hasMore", l->titles.size() > std::size_t(*limit)},
                                {"content", std::move(content)}});
    });

    // Serves both POST and DELETE. The checks run in a fixed order: the body (400, for POST
    // alone), then the session (401), then the list (404).
    auto vote = [&state](const httplib::Request &request, httplib::Response &response, bool remove) {
        std::optional<Json> body;
        if (!remove) {
            body = readJsonBody(request, response);
            if (!body)
                return;
            // A body that is not an object is treated as null, which then fails the number test,
            // so one 400 covers both cases.
            const Json &value = body->is_object() ? (*body)["value"] : Json();
            if (!value.is_number_integer() || (value != 1 && value != -1))
                return sendError(response, 400, "value must be 1 or -1");
        }
        const auto id = wholeParam(request.matches.str(1));
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return unauthorized(response);
        const catalogue::PublicList *l = id ? listStore(state).find(*id) : nullptr;
        // Stricter than visibleTo: even the owner cannot vote on a list that is not public.
        if (!l || l->visibility != "public")
            return notFound(response, "List not found");
        auto &viewers = state.data<CatalogueViewers>();
        // A reference into the stored data, so the change below is already part of the score in
        // the answer. A second vote replaces the first: on a score of 10, voting 1 gives 11 and
        // then voting -1 gives 9.
        auto &votes = viewers.of(*user).votes;
        if (remove)
            votes.erase(l->id);
        else
            votes[l->id] = (*body)["value"].template get<int>();
        const auto mine = votes.find(l->id);
        sendJson(response, Json{{"score", listScore(*l, viewers)}, {"myVote", mine == votes.end() ? 0 : mine->second}});
    };
    routes.Post("/svc/api/lists/([0-9]+)/vote", [vote](const auto &request, auto &response) {
        vote(request, response, false);
    });
    routes.Delete("/svc/api/lists/([0-9]+)/vote", [vote](const auto &request, auto &response) {
        vote(request, response, true);
    });

    routes.Get("/svc/api/saved/franchises", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return unauthorized(response);
        Json ids = Json::array();
        for (int id : state.data<CatalogueViewers>().of(*user).savedFranchises)
            ids.push_back(id);
        sendJson(response, Json{{"ids", std::move(ids)}});
    });

    routes.Get("/svc/api/saved/lists", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return unauthorized(response);
        Json items = Json::array();
        // The time is the same for every item, so the order of saving shows only in the order of
        // the items.
        for (int id : state.data<CatalogueViewers>().of(*user).savedLists)
            items.push_back({{"listId", id}, {"savedAt", "2025-05-01T12:00:00.000Z"}});
        sendJson(response, Json{{"items", std::move(items)}});
    });

    // Serves both methods, and repeating a request is harmless: saving a saved item or removing
    // one that is not saved still answers ok.
    auto save = [&state](const httplib::Request &request, httplib::Response &response, bool saving) {
        const std::string kind = request.matches.str(1);
        const auto id = wholeParam(request.matches.str(2));
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return unauthorized(response);
        ViewerData &viewer = state.data<CatalogueViewers>().of(*user);
        if (kind == "franchises") {
            // A franchise may come from the catalogue or from the extras.
            if (!id || (!Catalogue::get().franchise(int(*id)) && !franchise_extras::find(std::int64_t(*id))))
                return notFound(response, "Franchise not found");
            if (saving)
                viewer.savedFranchises.insert(int(*id));
            else
                viewer.savedFranchises.erase(int(*id));
        } else {
            const catalogue::PublicList *l = id ? listStore(state).find(*id) : nullptr;
            if (!l || !visibleTo(*l, user))
                return notFound(response, "List not found");
            // Erasing first keeps each list single and moves a list saved again to the end: saving
            // 2 with 2, 5, 9 stored gives 5, 9, 2.
            std::erase(viewer.savedLists, l->id);
            if (saving)
                viewer.savedLists.push_back(l->id);
        }
        sendJson(response, Json{{"ok", true}, {"saved", saving}});
    };
    routes.Post("/svc/api/saved/(franchises|lists)/([0-9]+)", [save](const auto &request, auto &response) {
        save(request, response, true);
    });
    routes.Delete("/svc/api/saved/(franchises|lists)/([0-9]+)", [save](const auto &request, auto &response) {
        save(request, response, false);
    });

    routes.Get("/svc/api/interactions/(watchlist|watched|liked)", [origin, &state](const auto &request, auto &response) {
        const auto limit = limitParam(request, response, kMaxLimit);
        if (!limit)
            return;
        const std::string kind = request.matches.str(1);
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return unauthorized(response);
        // Marks are appended as they are made, so reading this list backwards gives the newest
        // first.
        const auto &ids = marksOf(state, *user, kind);
        const std::string base = origin(request);
        Json rows = Json::array();
        // Newest mark first; a title the catalogue no longer holds comes without its title.
        for (auto it = ids.rbegin(); it != ids.rend() && rows.size() < std::size_t(*limit); ++it) {
            const Title *t = Catalogue::get().title(*it);
            Json row = t ? catalogue::titleRow(*t, base) : Json{{"content_id", *it}};
            row["marked"] = kind;
            rows.push_back(std::move(row));
        }
        // The watchlist is a bare array and has no total; the other two kinds are wrapped in an
        // object.
        if (kind == "watchlist")
            return sendJson(response, rows);
        sendJson(response, Json{{"items", std::move(rows)}, {"total", ids.size()}});
    });

    routes.Post("/svc/api/interactions/collection-progress", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        // Both lists may be missing from an object body, which then gives two empty results; a
        // body that is not an object is a 400.
        const auto listIds = body->is_object() ? idList(*body, "listIds") : std::nullopt;
        const auto franchiseIds = body->is_object() ? idList(*body, "franchiseIds") : std::nullopt;
        if (!listIds || !franchiseIds)
            return sendError(response, 400, "listIds and franchiseIds must be lists of ids");
        if (listIds->size() > kProgressChunk || franchiseIds->size() > kProgressChunk)
            return sendError(response, 400, "at most 60 ids of each kind");
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return unauthorized(response);
        const auto &watched = marksOf(state, *user, "watched");
        Json lists = Json::object();
        // Lists that are unknown or hidden from this user are left out without an error, so the
        // answer can have fewer keys than ids were asked for. An id given twice writes the same
        // key twice.
        for (auto id : *listIds) {
            const catalogue::PublicList *l = listStore(state).find(id);
            if (l && visibleTo(*l, user))
                lists[std::to_string(id)] = watchedCount(l->titles, watched);
        }
        Json franchises = Json::object();
        for (auto id : *franchiseIds) {
            // Looks in the catalogue first and then in the extras; an id found in neither is left
            // out, as with the lists.
            if (const catalogue::Franchise *f = Catalogue::get().franchise(int(id)))
                franchises[std::to_string(id)] = watchedCount(f->titles, watched);
            else if (const franchise_extras::Extra *extra = franchise_extras::find(std::int64_t(id)))
                franchises[std::to_string(id)] = watchedCount(extra->titles, watched);
        }
        sendJson(response, Json{{"lists", std::move(lists)}, {"franchises", std::move(franchises)}});
    });

    routes.Get("/svc/api/people/([0-9]+)", [origin](const auto &request, auto &response) {
        const auto id = wholeParam(request.matches.str(1));
        const catalogue::Person *p = id ? Catalogue::get().person(int(*id)) : nullptr;
        if (!p)
            return notFound(response, "Person not found");
        const std::string base = origin(request);
        auto titles = titlesOf(p->knownFor);
        // Sorts a local list of pointers, most voted first; the person's own knownFor is
        // unchanged.
        std::stable_sort(titles.begin(), titles.end(), [](const Title *a, const Title *b) { return a->votes > b->votes; });
        Json person{{"id", p->id}, {"name", p->name}};
        // An empty biography leaves the key out, while a missing image or birth date is sent as
        // null.
        if (!p->biography.empty())
            person["biography"] = p->biography;
        person["image"] = p->image ? Json(base + "/person/" + std::to_string(p->id) + ".jpg") : Json(nullptr);
        person["dob"] = p->dob.empty() ? Json(nullptr) : Json(p->dob);
        // The limit equals the number of titles, so none are cut off.
        sendJson(response, Json{{"person", std::move(person)}, {"knownFor", rowsOf(titles, base, titles.size())}});
    });

    routes.Get("/svc/api/studios/([0-9]+)", [origin](const auto &request, auto &response) {
        const auto id = wholeParam(request.matches.str(1));
        const catalogue::Studio *s = id ? Catalogue::get().studio(int(*id)) : nullptr;
        if (!s)
            return notFound(response, "Studio not found");
        const std::string base = origin(request);
        Json studio{{"id", s->id}, {"title", s->title}};
        // The same rule as for people: the key is left out when there is no text. The photo
        // address is sent for every studio.
        if (!s->biography.empty())
            studio["biography"] = s->biography;
        studio["photo"] = base + "/studio/" + std::to_string(s->id) + ".jpg";
        sendJson(response, Json{{"studio", std::move(studio)},
                                {"titles", rowsOf(titlesOf(s->titles), base, s->titles.size())}});
    });
}

// An object at namespace scope, so its constructor runs during static initialization and passes
// the area's name and function on without a call from elsewhere in this code.
const AreaRegistrar catalogueRegistrar("catalogue", addCatalogueRoutes);

} // namespace

} // namespace devsvc
