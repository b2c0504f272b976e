/*
 * Builds two extra franchise cards from catalogue titles that have no franchise, and finds them by
 * slug or id. The list is made on first use and then never changes, so the pointers that find()
 * returns stay good for the whole run. A card's years, votes and average are worked out from the
 * catalogue each time it is asked for.
 */
#include "franchise_extras.h"

#include "catalogue_fixtures.h"

#include <algorithm>
#include <cmath>

namespace devsvc::franchise_extras {

namespace {

constexpr int kQuietArchiveId = 90;

// Catalogue titles of one slice that belong to no franchise, skipping the first `skip`.
std::vector<std::int64_t> looseTitles(const std::string &slice, std::size_t skip, std::size_t count)
{
    std::vector<std::int64_t> out;
    std::size_t seen = 0;
    for (const catalogue::Title &t : catalogue::Catalogue::get().titles) {
        if (t.slice() != slice || t.franchiseId != 0 || t.releaseDate.empty())
            continue;
        // Counts matching titles only. With skip 4 and count 3 the result is the fifth to seventh
        // match, or fewer if the catalogue runs out.
        if (seen++ < skip)
            continue;
        out.push_back(t.id);
        if (out.size() == count)
            break;
    }
    return out;
}

std::vector<Extra> make()
{
    std::vector<Extra> extras;
    extras.push_back({"unnumbered-cycle", "Unnumbered Cycle",
                      "A cycle the service lists without an id of its own.", looseTitles("movie", 4, 3), true, 0});
    // The empty description and the false rated flag make card() send null for the description,
    // average and votes.
    extras.push_back({"quiet-archive", "Quiet Archive", "", looseTitles("series", 4, 2), false, kQuietArchiveId});
    return extras;
}

} // namespace

const std::vector<Extra> &all()
{
    static const std::vector<Extra> extras = make();
    return extras;
}

const Extra *find(const std::string &slug)
{
    for (const Extra &e : all())
        if (e.slug == slug)
            return &e;
    return nullptr;
}

const Extra *find(std::int64_t id)
{
    // The id 0 is shared by anything without an id, so it must not match.
    for (const Extra &e : all())
        if (e.id != 0 && e.id == id)
            return &e;
    return nullptr;
}

Json card(const Extra &extra, const std::string &origin)
{
    int startYear = 0, endYear = 0;
    double ratingSum = 0;
    std::int64_t votes = 0;
    Json entries = Json::array();
    for (std::int64_t id : extra.titles) {
        const catalogue::Title *t = catalogue::Catalogue::get().title(id);
        if (!t)
            continue;
        // Year 0 means unknown and must not become the earliest year. Years 2004, 0 and 1999 give
        // a start of 1999 and an end of 2004.
        if (t->year && (!startYear || t->year < startYear))
            startYear = t->year;
        endYear = std::max(endYear, t->year);
        ratingSum += t->rating;
        votes += t->votes;
        entries.push_back({{"title", t->title}, {"poster", origin + "/poster/" + std::to_string(t->id) + ".jpg"}});
    }
    // Rounds to two decimals: ratings 7.1, 7.4 and 7.9 sum to 22.4, and a third of that becomes
    // 7.47. The empty test avoids dividing by zero.
    const double average = extra.titles.empty() ? 0 : std::round(ratingSum / double(extra.titles.size()) * 100) / 100;
    return Json{{"id", extra.id},
                {"name", extra.name},
                {"slug", extra.slug},
                {"description", extra.description.empty() ? Json(nullptr) : Json(extra.description)},
                {"titleCount", extra.titles.size()},
                {"startYear", startYear ? Json(startYear) : Json(nullptr)},
                {"endYear", endYear ? Json(endYear) : Json(nullptr)},
                {"avgRating", extra.rated ? Json(average) : Json(nullptr)},
                {"totalVotes", extra.rated ? Json(votes) : Json(nullptr)},
                {"entries", std::move(entries)}};
}

} // namespace devsvc::franchise_extras
