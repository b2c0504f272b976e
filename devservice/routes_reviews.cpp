// Reviews of titles: pages with their rating summary, the viewer's own review and votes,
// review and reply votes, and replies. Titles whose id is a multiple of 3 start with 23
// reviews; the first review of each has 24 replies (two of them removed). Writes need a session.
//   GET    /svc/api/reviews/content/<id>?limit&offset&sort  {"items", "total", "hasMore", summary}
//          summary by title id % 3: under "summary" with "histogram", under "aggregate" with
//          "distribution", or at the top level with "buckets"; histograms hold a null and a real
//   GET    /svc/api/reviews/content/<id>/me     {"review", "myVotes", "reportedReviewIds"}
//   PUT    /svc/api/reviews/content/<id>        {"rating"?, "body"?, "hasSpoilers"?}
//   DELETE /svc/api/reviews/content/<id>
//   POST   /svc/api/reviews/<id>/vote {"value"} {"myVote", "score"}; DELETE: an empty body
//   GET    /svc/api/reviews/<id>/replies?limit&offset        {"items", "total", "hasMore"}
//   POST   /svc/api/reviews/<id>/replies {"body"}
//   POST   /svc/api/reviews/replies/<id>/vote {"value"}      {"myVote", "score"}

#include "accounts.h"
#include "registry.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace devsvc {

namespace {

// Serves reviews, votes and replies from ReviewData, which lives in the shared State. Title routes
// reach a list through of(), which creates and perhaps seeds it on first use; vote and reply
// routes search by id through review() and reply(), which see only lists already created. A seeded
// review can therefore be voted on or answered only after a request for its title. Scores are not
// stored but summed from a base score and one vote per user. Handlers take the lock before the
// session lookup and hold it while they use references or pointers into the lists.
constexpr int kSeededReviews = 23;
// More than the reply route's default page of 20, so a plain request gets 20 with "hasMore" true
// and offset 20 gets the remaining 4.
constexpr int kSeededReplies = 24;

// A removed reply stays in its list: it still takes a place in paging and in "total", but its text
// is blanked on output and "replyCount" leaves it out.
struct Reply {
    std::int64_t id = 0;
    std::string body;
    std::string name;
    // The score before any user votes; the votes map is added on top when the score is needed.
    int baseScore = 0;
    bool removed = false;
    std::map<std::string, int> votes; // user -> vote
};

// Holds its votes and replies by value, so erasing a review takes them with it.
struct Review {
    std::int64_t id = 0;
    std::int64_t contentId = 0;
    std::string userId; // empty for authors who are not test accounts
    std::string name;
    std::string username;
    std::string body;
    Json rating; // a number or null
    bool spoilers = false;
    std::string createdAt;
    std::string editedAt;
    int baseScore = 0;
    std::map<std::string, int> votes;
    std::vector<Reply> replies;

    // Recomputed on each call, so a changed or erased vote needs no other update. A base of -3
    // with two votes of 1 gives -1.
    int score() const
    {
        int s = baseScore;
        for (const auto &[user, v] : votes)
            s += v;
        return s;
    }
};

// Both id counters run across all titles, which is why review() and reply() can search without
// knowing the title. They start at 1, so id 0 belongs to nothing.
struct ReviewData {
    std::map<std::int64_t, std::vector<Review>> byTitle;
    std::int64_t nextId = 1;
    std::int64_t nextReplyId = 1;
    bool seeded = false;

    // Seeds only when the entry is new, so seeded reviews are not added again on later calls. The
    // returned reference stays valid when other titles are added, as map nodes do not move.
    std::vector<Review> &of(std::int64_t contentId)
    {
        auto [it, added] = byTitle.try_emplace(contentId);
        if (added && contentId % 3 == 0)
            seed(contentId, it->second);
        return it->second;
    }

    // Ids follow the order in which titles are first requested: the first seeded title gets 1 to
    // 23, and the next gets 24 to 46 if no review was written in between.
    void seed(std::int64_t contentId, std::vector<Review> &reviews)
    {
        // The two-space name goes to every fifth review and is the exact value reviewJson tests
        // for.
        static const char *const names[] = {"Mira Holt", "  ", "Tomas Ek", "Lena Park", "Omar Said"};
        for (int i = 0; i < kSeededReviews; ++i) {
            Review r;
            r.id = nextId++;
            r.contentId = contentId;
            r.name = names[i % 5];
            // The same reviews that have the blank name (i = 1, 6, 11, 16, 21) get no username, so
            // both fallbacks are exercised together.
            r.username = i % 5 == 1 ? "" : "critic" + std::to_string(i);
            r.body = "Review " + std::to_string(i + 1) + ": a patient film that rewards attention.";
            // Every fourth review is unrated: i = 3, 7, 11, 15, 19, leaving 18 rated. The others
            // fall within 1 to 10, for example i = 4 gives 1 + 12 % 10 = 3.
            r.rating = i % 4 == 3 ? Json(nullptr) : Json(1 + (i * 3) % 10);
            r.spoilers = i % 6 == 2;
            // i % 9 stays a single digit, which keeps the day at two digits. i = 3 gives
            // 2024-03-04 in UTC; i = 4 gives 2024-02-14T23:30 at -05:00, which is already 15
            // February in UTC.
            r.createdAt = i % 2 ? "2024-03-0" + std::to_string(1 + i % 9) + "T10:00:00Z"
                                : "2024-02-1" + std::to_string(i % 9) + "T23:30:00-05:00";
            if (i % 7 == 3)
                r.editedAt = "2024-04-01T08:00:00Z";
            // Ranges from -3 to 9. The first review, the one with the replies, gets -3 and so
            // lands on the third default page when sorted by score.
            r.baseScore = (i * 7) % 13 - 3;
            if (i == 0) {
                // Base scores cycle through 0, 1, 2, every sixth name is a single space, and
                // replies 5 and 10 are removed, so "replyCount" is 22 while the reply route's
                // "total" is 24.
                for (int k = 0; k < kSeededReplies; ++k)
                    r.replies.push_back(Reply{nextReplyId++, "Reply " + std::to_string(k + 1), k % 6 == 5 ? " " : "Replier " + std::to_string(k),
                                              k % 3, k == 4 || k == 9, {}});
            }
            reviews.push_back(std::move(r));
        }
    }

    // Linear search that neither creates nor seeds a title. The pointer is good only under the
    // lock and until that title's list gains or loses a review.
    Review *review(std::int64_t id)
    {
        for (auto &[title, list] : byTitle)
            for (Review &r : list)
                if (r.id == id)
                    return &r;
        return nullptr;
    }

    // Reply ids have their own counter, so a reply and a review may share a number; the route
    // decides which search is used.
    Reply *reply(std::int64_t id)
    {
        for (auto &[title, list] : byTitle)
            for (Review &r : list)
                for (Reply &p : r.replies)
                    if (p.id == id)
                        return &p;
        return nullptr;
    }
};

// A member of a request body, or null: the body is the client's and may lack any key.
const Json &member(const Json &object, const char *key)
{
    // Static because the function returns a reference, which must outlive the call.
    static const Json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

std::optional<std::int64_t> number(const std::string &text)
{
    std::int64_t value = 0;
    const char *end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // The whole text has to be a number in range: "12x", an empty text and a value beyond 64 bits
    // all yield nothing. A leading minus is accepted, so callers bound the result themselves.
    if (text.empty() || error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

// Absent and unreadable parameters are treated alike: limit=abc falls back just as a missing limit
// does.
std::int64_t paramOr(const httplib::Request &request, const char *name, std::int64_t fallback)
{
    return request.has_param(name) ? number(request.get_param_value(name)).value_or(fallback) : fallback;
}

Json reviewJson(const Review &r, const std::optional<std::string> &viewer)
{
    Json o = Json::object();
    o["id"] = r.id;
    // A blank-named review omits "name" altogether and sends "displayUsername" instead, so a
    // reader must cope with either key.
    if (r.name != "  ")
        o["name"] = r.name;
    else
        o["displayUsername"] = r.username.empty() ? "anon" : r.username;
    o["username"] = r.username.empty() ? Json(nullptr) : Json(r.username);
    o["body"] = r.body;
    o["rating"] = r.rating;
    o["score"] = r.score();
    o["replyCount"] = std::count_if(r.replies.begin(), r.replies.end(), [](const Reply &p) { return !p.removed; });
    o["hasSpoilers"] = r.spoilers;
    o["image"] = nullptr;
    o["createdAt"] = r.createdAt;
    o["editedAt"] = r.editedAt.empty() ? Json(nullptr) : Json(r.editedAt);
    // Without a viewer this is the end iterator, so being signed out and not having voted both
    // give 0 on the next line.
    const auto mine = viewer ? r.votes.find(*viewer) : r.votes.end();
    o["myVote"] = mine == r.votes.end() ? 0 : mine->second;
    return o;
}

// The parent id is passed in because a Reply does not record which review holds it.
Json replyJson(const Reply &p, std::int64_t parent, const std::optional<std::string> &viewer)
{
    int score = p.baseScore;
    for (const auto &[user, v] : p.votes)
        score += v;
    const auto mine = viewer ? p.votes.find(*viewer) : p.votes.end();
    return Json{{"id", p.id}, {"parentId", parent}, {"body", p.removed ? "" : p.body},
                {"displayUsername", p.name}, {"username", nullptr}, {"image", nullptr},
                {"score", score}, {"myVote", mine == p.votes.end() ? 0 : mine->second},
                {"removed", p.removed}, {"createdAt", "2024-03-06T12:00:00Z"}};
}

// Ratings per value 1 to 10, with a null and a real among them as the service has sent.
Json histogramOf(const std::vector<Review> &reviews)
{
    std::vector<double> counts(10, 0);
    // Unrated reviews are skipped. The clamp keeps the index inside the ten slots, since PUT sets
    // no bounds: a rating of 0 counts in the first slot and 12 in the last.
    for (const Review &r : reviews)
        if (r.rating.is_number_integer())
            counts[std::size_t(std::clamp(r.rating.get<int>(), 1, 10) - 1)] += 1;
    Json out = Json::array();
    // The slot for rating 2 becomes null only when its count is zero, and the slot for 10 always
    // gains a half. An empty list gives 0, null, seven zeros, then 0.5.
    for (std::size_t i = 0; i < counts.size(); ++i)
        out.push_back(i == 1 && counts[i] == 0 ? Json(nullptr) : i == 9 ? Json(counts[i] + 0.5) : Json(counts[i]));
    return out;
}

void addReviewsRoutes(Routes &routes, State &state)
{
    routes.Get("/svc/api/reviews/content/([0-9]+)", [&state](const auto &request, auto &response) {
        const auto id = number(request.matches.str(1));
        // The bounds make limit=0 return one item and limit=500 return 50. Raising a negative
        // offset to 0 keeps the later cast to an unsigned index from wrapping.
        const auto limit = std::clamp<std::int64_t>(paramOr(request, "limit", 10), 1, 50);
        const auto offset = std::max<std::int64_t>(0, paramOr(request, "offset", 0));
        const std::string sort = request.has_param("sort") ? request.get_param_value("sort") : "top";
        auto guard = state.lock();
        const auto viewer = sessionUser(request, state);
        // A copy on purpose of sorting: the stored list keeps its own order, which the stable sort
        // uses to settle ties.
        std::vector<Review> reviews = state.data<ReviewData>().of(id.value_or(0));
        // "new" goes by id, as ids are handed out in increasing order while seeded dates are not.
        // Any other value sorts by score.
        if (sort == "new")
            std::stable_sort(reviews.begin(), reviews.end(), [](const Review &a, const Review &b) { return a.id > b.id; });
        else
            std::stable_sort(reviews.begin(), reviews.end(), [](const Review &a, const Review &b) { return a.score() > b.score(); });
        Json items = Json::array();
        for (std::size_t i = std::size_t(offset); i < reviews.size() && items.size() < std::size_t(limit); ++i)
            items.push_back(reviewJson(reviews[i], viewer));
        double sum = 0;
        int rated = 0;
        for (const Review &r : reviews)
            if (r.rating.is_number()) {
                // Halves the ten-point rating into stars, so 7 counts as 3.5.
                sum += r.rating.get<double>() / 2;
                ++rated;
            }
        // With nothing rated the average is 0, which avoids dividing by zero.
        const double average = rated ? sum / rated : 0;
        // The total covers the whole list and not the page. With 23 reviews and a limit of 10,
        // offset 10 has more (20 < 23) and offset 20 does not (30 is not).
        Json answer{{"items", std::move(items)}, {"total", reviews.size()},
                    {"hasMore", std::size_t(offset + limit) < reviews.size()}};
        // Only multiples of 3 are seeded, so the other two shapes describe an empty list until
        // users write reviews there.
        switch (id.value_or(0) % 3) {
        case 0:
            answer["summary"] = Json{{"histogram", histogramOf(reviews)}, {"avgStars", average},
                                     {"ratingCount", rated}, {"reviewCount", reviews.size()}};
            break;
        case 1:
            answer["aggregate"] = Json{{"distribution", histogramOf(reviews)}, {"average", average}, {"ratings", rated}};
            break;
        default:
            answer["buckets"] = histogramOf(reviews);
            answer["mean"] = average;
            break;
        }
        sendJson(response, answer);
    });

    routes.Get("/svc/api/reviews/content/([0-9]+)/me", [&state](const auto &request, auto &response) {
        const auto id = number(request.matches.str(1)).value_or(0);
        auto guard = state.lock();
        const auto viewer = sessionUser(request, state);
        // Being signed out is an ordinary answer here, not a 401, and it carries no
        // "reportedReviewIds".
        if (!viewer)
            return sendJson(response, Json{{"review", nullptr}, {"myVotes", Json::object()}});
        Json votes = Json::object();
        votes["legacy-key"] = 1; // keys the client skips
        Json review = nullptr;
        for (const Review &r : state.data<ReviewData>().of(id)) {
            // Votes are keyed by the review id as text, because JSON object keys are strings.
            // Reviews the viewer has not voted on are left out.
            if (const auto v = r.votes.find(*viewer); v != r.votes.end())
                votes[std::to_string(r.id)] = v->second;
            if (r.userId == *viewer)
                review = Json{{"rating", r.rating}, {"body", r.body.empty() ? Json(nullptr) : Json(r.body)},
                              {"hasSpoilers", r.spoilers}};
        }
        sendJson(response, Json{{"review", review}, {"myVotes", votes}, {"reportedReviewIds", Json::array()}});
    });

    routes.Put("/svc/api/reviews/content/([0-9]+)", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object())
            return sendError(response, 400, "a JSON object is required");
        const auto id = number(request.matches.str(1)).value_or(0);
        auto guard = state.lock();
        const auto viewer = sessionUser(request, state);
        if (!viewer)
            return sendError(response, 401, "Unauthorized");
        auto &data = state.data<ReviewData>();
        auto &reviews = data.of(id);
        // One review per user and title: a second PUT finds the first and edits it.
        auto it = std::find_if(reviews.begin(), reviews.end(), [&](const Review &r) { return r.userId == *viewer; });
        if (it == reviews.end()) {
            Review r;
            r.id = data.nextId++;
            r.contentId = id;
            r.userId = *viewer;
            r.name = *viewer;
            r.username = *viewer;
            r.createdAt = "2024-05-01T09:00:00Z";
            reviews.push_back(std::move(r));
            // push_back may move the whole list, so the iterator is taken again before the fields
            // below are written through it.
            it = std::prev(reviews.end());
        } else {
            it->editedAt = "2024-05-02T09:00:00Z";
        }
        // A key left out keeps its stored value, which allows partial updates; a null rating
        // clears the rating.
        if (body->contains("rating"))
            it->rating = member(*body, "rating");
        if (body->contains("body") && member(*body, "body").is_string())
            it->body = member(*body, "body").template get<std::string>();
        if (body->contains("hasSpoilers") && member(*body, "hasSpoilers").is_boolean())
            it->spoilers = member(*body, "hasSpoilers").template get<bool>();
        sendJson(response, Json{{"ok", true}});
    });

    routes.Delete("/svc/api/reviews/content/([0-9]+)", [&state](const auto &request, auto &response) {
        const auto id = number(request.matches.str(1)).value_or(0);
        auto guard = state.lock();
        const auto viewer = sessionUser(request, state);
        if (!viewer)
            return sendError(response, 401, "Unauthorized");
        auto &reviews = state.data<ReviewData>().of(id);
        // Votes and replies on the review go with it. Having no review to delete still answers ok.
        std::erase_if(reviews, [&](const Review &r) { return r.userId == *viewer; });
        sendJson(response, Json{{"ok", true}});
    });

    // Shared by the POST and DELETE routes below. Both handlers capture it by value, since this
    // local is gone once the routes are registered.
    const auto vote = [&state](const httplib::Request &request, httplib::Response &response, bool remove) {
        std::optional<Json> body;
        if (!remove) {
            body = readJsonBody(request, response);
            if (!body)
                return;
            const Json &value = member(*body, "value");
            // The integer test matters because JSON comparison treats 1.0 as equal to 1.
            if (!value.is_number_integer() || (value != 1 && value != -1))
                return sendError(response, 400, "value must be 1 or -1");
        }
        // An id too large for 64 bits becomes 0, which no review has, so it ends in the 404 below.
        const auto id = number(request.matches.str(1)).value_or(0);
        auto guard = state.lock();
        const auto viewer = sessionUser(request, state);
        if (!viewer)
            return sendError(response, 401, "Unauthorized");
        Review *r = state.data<ReviewData>().review(id);
        if (!r)
            return sendError(response, 404, "Review not found");
        if (remove) {
            r->votes.erase(*viewer);
            response.status = 200; // the service answers a removed vote with an empty body
            return;
        }
        // Overwrites the user's earlier vote, so switching from 1 to -1 lowers the score by 2:
        // with a base of 4 it goes from 5 to 3.
        r->votes[*viewer] = member(*body, "value").template get<int>();
        sendJson(response, Json{{"myVote", r->votes[*viewer]}, {"score", r->score()}});
    };
    routes.Post("/svc/api/reviews/([0-9]+)/vote", [vote](const auto &request, auto &response) { vote(request, response, false); });
    routes.Delete("/svc/api/reviews/([0-9]+)/vote", [vote](const auto &request, auto &response) { vote(request, response, true); });

    routes.Get("/svc/api/reviews/([0-9]+)/replies", [&state](const auto &request, auto &response) {
        const auto id = number(request.matches.str(1)).value_or(0);
        const auto limit = std::clamp<std::int64_t>(paramOr(request, "limit", 20), 1, 50);
        const auto offset = std::max<std::int64_t>(0, paramOr(request, "offset", 0));
        auto guard = state.lock();
        // The viewer only fills in "myVote"; reading replies works without a session.
        const auto viewer = sessionUser(request, state);
        Review *r = state.data<ReviewData>().review(id);
        if (!r)
            return sendError(response, 404, "Review not found");
        Json items = Json::array();
        for (std::size_t i = std::size_t(offset); i < r->replies.size() && items.size() < std::size_t(limit); ++i)
            items.push_back(replyJson(r->replies[i], r->id, viewer));
        sendJson(response, Json{{"items", std::move(items)}, {"total", r->replies.size()},
                                {"hasMore", std::size_t(offset + limit) < r->replies.size()}});
    });

    routes.Post("/svc/api/reviews/([0-9]+)/replies", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        // Text must be non-empty, but a body of spaces is accepted. This runs before the session
        // check, so a bad body gets 400 even when signed out.
        if (!body->is_object() || !member(*body, "body").is_string() || member(*body, "body").template get<std::string>().empty())
            return sendError(response, 400, "body is required");
        const auto id = number(request.matches.str(1)).value_or(0);
        auto guard = state.lock();
        const auto viewer = sessionUser(request, state);
        if (!viewer)
            return sendError(response, 401, "Unauthorized");
        auto &data = state.data<ReviewData>();
        Review *r = data.review(id);
        if (!r)
            return sendError(response, 404, "Review not found");
        // Appended at the end, so replies read oldest first and a new one appears on the last
        // page.
        r->replies.push_back(Reply{data.nextReplyId++, member(*body, "body").template get<std::string>(), *viewer, 0, false, {}});
        sendJson(response, replyJson(r->replies.back(), r->id, viewer), 201);
    });

    routes.Post("/svc/api/reviews/replies/([0-9]+)/vote", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        const Json &value = member(*body, "value");
        if (!value.is_number_integer() || value.template get<int>() < -1 || value.template get<int>() > 1)
            return sendError(response, 400, "value must be -1, 0 or 1");
        const auto id = number(request.matches.str(1)).value_or(0);
        auto guard = state.lock();
        const auto viewer = sessionUser(request, state);
        if (!viewer)
            return sendError(response, 401, "Unauthorized");
        Reply *p = state.data<ReviewData>().reply(id);
        if (!p)
            return sendError(response, 404, "Reply not found");
        // Zero withdraws a vote, as this path has no DELETE route. Erasing the entry leaves the
        // same sum as storing 0 would.
        if (value == 0)
            p->votes.erase(*viewer);
        else
            p->votes[*viewer] = value.template get<int>();
        // Summed after the change, so the score sent back already includes this vote.
        int score = p->baseScore;
        for (const auto &[user, v] : p->votes)
            score += v;
        sendJson(response, Json{{"myVote", value}, {"score", score}});
    });
}

// Registers the review routes under their area name during static initialisation.
const AreaRegistrar reviewsRegistrar("reviews", addReviewsRoutes);

} // namespace

} // namespace devsvc
