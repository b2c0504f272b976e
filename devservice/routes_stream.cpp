// Premium status, the Premium stream catalogue and stream leases.
//   GET  /svc/api/premium/download/status            {"premium", "linked"} of the session's user; 401 without
//   GET  /svc/api/premium/stream/<id>                the title's stream catalogue (401 signed out, 403 without
//                                                    Premium, 404 unknown title)
//   GET  /svc/api/premium/stream/<id>/season/<key>   {"episodes": [...]} of one season variant
//   POST /svc/api/premium/stream/claim   {"channelId", "messageId", "contentId"?, "title", "sizeBytes"}
//                                        -> {"url", "sessionToken", "expiresAt"}
//   POST /svc/api/premium/stream/renew   {"sessionToken"} -> {"url" (a new one each time), "expiresAt"}
//   POST /svc/api/premium/stream/close   {"sessionToken", "reason"}
//   GET  /stream/<secret>/<file>         the claimed URL: the test video, with ranges, while its lease is
//                                        open and the URL's expiry has not passed (403 after, 410 closed);
//                                        the faults of stream_faults.h make it misbehave
// Control:
//   POST /__control/stream/settings  {"lifetimeMs"?: n, "nowMs"?: n or null, "media"?: name or null}: the
//                                    life of new leases and renewals; a fixed clock for leases (null: the
//                                    real one again); the media file every claim hands out (null: the
//                                    file's own test video); "mediaByFile"?: {"channelId:messageId":
//                                    name}: the media file of those files' claims, before "media"
//   POST /__control/stream/advance   {"ms": n}: moves the lease clock (fixing it first if it runs)
//   GET  /__control/stream/leases    {"leases": [...], "closes": [{"lease", "messageId", "reason"}]}, in
//                                    the order they came; no tokens
//   GET  /__control/stream/examples  {"movie": id, "series": id, "anime": id, "navSeries": id}: titles to
//                                    ask for; "navSeries" is the series of series_nav.h

#include "accounts.h"
#include "browser_fixtures.h"
#include "catalogue_fixtures.h"
#include "registry.h"
#include "media_serve.h"
#include "stream_faults.h"
#include "stream_fixtures.h"
#include "series_nav.h"
#include "telegram_links.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>

namespace devsvc {

namespace {

// Five minutes. It is the life of a lease and its URL until a settings call changes lifetimeMs.
constexpr std::int64_t kStreamLifetimeMs = 300'000;

// State shared by the stream routes, reached through state.data with the state lock held. A claim
// adds a Lease and a first Url, a renewal moves the lease's expiry and adds another Url, and a
// request for the video goes from secret to Url to Lease. Entries are kept after they expire or
// close, so late calls can be told apart from unknown ones.
struct StreamArea {
    // Whether a lease has expired is not stored: it follows from comparing expiresAtMs with
    // nowMs(), so moving the clock changes the answer.
    struct Lease {
        int id = 0;
        std::string token;
        std::string user;
        std::int64_t channelId = 0;
        std::int64_t messageId = 0;
        // Empty when the claim sent no contentId; the lease listing then shows null.
        std::optional<std::int64_t> contentId;
        std::string title;
        // Milliseconds since the epoch on this area's clock. The end is exclusive: at exactly this
        // time the lease has already expired.
        std::int64_t expiresAtMs = 0;
        int renewals = 0;
        // Kept apart from the expiry because closing cuts off all the lease's URLs at once, even
        // those with time left.
        bool closed = false;
        // The reason of the first close; those of repeated closes are found only in closes.
        std::string closeReason;
    };
    // One handed-out URL: it lives until its own expiry, so playback goes on on the old URL
    // while a renewal's new one takes over.
    struct Url {
        // The lease's id, which is its index in leases plus one.
        int lease = 0;
        // A copy of the lease's expiry when the URL was issued, so a later renewal does not
        // lengthen this URL.
        std::int64_t expiresAtMs = 0;
        // Fixed when the URL is issued; later settings do not change what it plays. The last part
        // of the requested path must equal it.
        std::string media;
    };

    // Append only, since a lease is found again by id - 1. Adding one may move the others, so a
    // pointer from byToken must not be kept across a claim.
    std::vector<Lease> leases;
    std::map<std::string, Url> urls; // secret -> URL
    // One entry for each accepted close call, repeats included.
    std::vector<Json> closes;
    // While set, the clock stands still at this value until settings or advance changes it.
    std::optional<std::int64_t> fixedNowMs;
    // Read when a lease is claimed or renewed; changing it leaves expiries already set as they
    // are.
    std::int64_t lifetimeMs = kStreamLifetimeMs;
    // The media for files without an entry in mediaByFile; empty lets each file use its own.
    std::optional<std::string> media;
    std::map<std::string, std::string> mediaByFile; // "channelId:messageId" -> media file

    // Expiries are both set and checked against this clock, so a test can run out a lease without
    // waiting: claimed at a fixed 0 with the default life, it ends once the clock is advanced by
    // 300'000.
    std::int64_t nowMs() const
    {
        if (fixedNowMs)
            return *fixedNowMs;
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }

    // Finds closed and expired leases too, so callers must check for those themselves. Returns
    // null when no lease has the token.
    Lease *byToken(const std::string &token)
    {
        for (Lease &lease : leases)
            if (lease.token == token)
                return &lease;
        return nullptr;
    }
};


// Formats epoch milliseconds as UTC text with three decimals: 1'500 gives
// 1970-01-01T00:00:01.500Z.
std::string isoTime(std::int64_t ms)
{
    // The division drops the milliseconds, which come back through ms % 1000 in the format below.
    const std::time_t seconds = std::time_t(ms / 1000);
    std::tm tm{};
    // The _r form fills our own tm rather than a buffer shared by the whole process.
    gmtime_r(&seconds, &tm);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms % 1000));
    return text;
}

const Account *accountOf(State &state, const std::string &user)
{
    return state.data<Accounts>().byId(user);
}

// A user without an account, or an account without the isPremium field, counts as not having
// Premium.
bool holdsPremium(State &state, const std::string &user)
{
    const Account *account = accountOf(state, user);
    return account && account->user.value("isPremium", false);
}

// The signed-in Premium user, or none with 401 or 403 written. Call with the lock held.
std::optional<std::string> premiumUser(const httplib::Request &request, httplib::Response &response, State &state)
{
    // The session comes first, so a signed-out caller gets 401 and only a known user can get 403.
    const auto user = sessionUser(request, state);
    if (!user) {
        sendJson(response, Json{{"message", "Sign in to stream"}}, 401);
        return std::nullopt;
    }
    if (!holdsPremium(state, *user)) {
        sendJson(response, Json{{"message", "Premium is required to stream"}}, 403);
        return std::nullopt;
    }
    return user;
}

// Expects digits only, which the route patterns ensure. Null means no such title, and callers
// answer it with 404.
const catalogue::Title *titleOf(const std::string &digits)
{
    // std::stoll throws on a number too large for it. Nine digits, at most 999'999'999, always
    // fit, and a longer id is treated as unknown.
    if (digits.size() > 9)
        return nullptr;
    return catalogue::Catalogue::get().title(std::stoll(digits));
}

// Hands out a fresh URL for the lease.
std::string issueUrl(StreamArea &area, const StreamArea::Lease &lease, const std::string &media,
                     const std::string &origin)
{
    // The secret must be lowercase hex, as the pattern of the /stream/ route accepts only 0-9 and
    // a-f.
    const std::string secret = randomHex(16);
    // Copies the lease's expiry, so a caller must set the new expiry before asking for a URL.
    area.urls[secret] = {lease.id, lease.expiresAtMs, media};
    return origin + "/stream/" + secret + "/" + media;
}

// The media file a claim of this file hands out.
std::string mediaOf(const StreamArea &area, std::int64_t channelId, std::int64_t messageId, const std::string &own)
{
    // The key has the form the settings call uses: channel 12 and message 34 give "12:34".
    const auto set = area.mediaByFile.find(std::to_string(channelId) + ":" + std::to_string(messageId));
    // The file's own setting wins, then the setting for all files, then the file's own test video.
    return set != area.mediaByFile.end() ? set->second : area.media.value_or(own);
}

// The type is tested first because reading a non-string as text would throw. Slashes are refused
// because the name becomes a single path segment of the URL, and the /stream/ route matches no
// more than one there.
bool isMediaName(const Json &value)
{
    return value.is_string() && !value.get<std::string>().empty()
        && value.get<std::string>().find_first_of("/\\") == std::string::npos;
}


// The handlers keep a reference to state, so it must outlive the routes. Those with a body read it
// before taking the lock, and return without writing anything when readJsonBody gives none.
void addStreamRoutes(Routes &routes, State &state)
{
    const bool tls = state.options().tls;

    // Asks only for a session, so a user without Premium gets "premium": false here instead of a
    // 403.
    routes.Get("/svc/api/premium/download/status", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendJson(response, Json{{"message", "Unauthorized"}}, 401);
        const auto &links = state.data<TelegramLinks>().linked;
        // find adds no entry for a user who has never linked; such a user is reported as not
        // linked.
        const auto linked = links.find(*user);
        sendJson(response, Json{{"premium", holdsPremium(state, *user)},
                                {"linked", linked != links.end() && linked->second}});
    });

    // The pattern has to match the whole path, so season requests go on to the next route. The
    // browser fixtures are asked first, then the navigation series, then the catalogue, and the
    // first that knows the id answers.
    routes.Get("/svc/api/premium/stream/([0-9]+)", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        if (!premiumUser(request, response, state))
            return;
        // The same limit as in titleOf, needed because std::stoll is called here directly.
        if (request.matches.str(1).size() <= 9)
            if (auto browser = streams::browserSeriesCatalogue(std::stoll(request.matches.str(1))))
                return sendJson(response, *browser);
        if (request.matches.str(1) == std::to_string(streams::kNavSeriesId))
            return sendJson(response, streams::navSeriesCatalogue());
        const catalogue::Title *title = titleOf(request.matches.str(1));
        if (!title)
            return sendJson(response, Json{{"message", "Content not found"}}, 404);
        sendJson(response, title->series ? streams::seriesCatalogue(*title) : streams::movieCatalogue(*title));
    });

    // Looks the id up in the same order as the catalogue route, so both answer from the same
    // source. The key is the rest of the path, slashes included, and must equal a variant's key
    // exactly.
    routes.Get("/svc/api/premium/stream/([0-9]+)/season/(.+)", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        if (!premiumUser(request, response, state))
            return;
        if (request.matches.str(1).size() <= 9)
            if (auto browser = streams::browserSeriesVariants(std::stoll(request.matches.str(1)))) {
                for (const auto &variant : *browser)
                    if (variant.key == request.matches.str(2))
                        return sendJson(response, Json{{"episodes", variant.episodes}});
                // A known browser series ends the search here: a wrong key does not fall through
                // to a catalogue title with the same id.
                return sendJson(response, Json{{"message", "Season not found"}}, 404);
            }
        if (request.matches.str(1) == std::to_string(streams::kNavSeriesId)) {
            for (const auto &variant : streams::navSeriesVariants())
                if (variant.key == request.matches.str(2))
                    return sendJson(response, Json{{"episodes", variant.episodes}});
            return sendJson(response, Json{{"message", "Season not found"}}, 404);
        }
        const catalogue::Title *title = titleOf(request.matches.str(1));
        // A film has no seasons, so it gets the same answer as an unknown title.
        if (!title || !title->series)
            return sendJson(response, Json{{"message", "Content not found"}}, 404);
        for (const auto &variant : streams::seriesVariants(*title)) {
            if (variant.key == request.matches.str(2))
                return sendJson(response, Json{{"episodes", variant.episodes}});
        }
        sendJson(response, Json{{"message", "Season not found"}}, 404);
    });

    routes.Post("/svc/api/premium/stream/claim", [&state, tls](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        auto guard = state.lock();
        // Comes before the field checks, so a signed-out caller gets 401 even when fields are
        // missing.
        const auto user = premiumUser(request, response, state);
        if (!user)
            return;
        // sizeBytes must be present but is not stored. contentId may be left out, but is checked
        // when given.
        if (!body->is_object() || !isWhole(*body, "channelId") || !isWhole(*body, "messageId")
            || !isWhole(*body, "sizeBytes") || !body->contains("title") || !(*body)["title"].is_string()
            || (body->contains("contentId") && !isWhole(*body, "contentId")))
            return sendJson(response, Json{{"message", "channelId, messageId, sizeBytes and title are required"}},
                            400);
        // The auto parameters make the type of body dependent, so get needs the template keyword.
        const auto channelId = (*body)["channelId"].template get<std::int64_t>();
        const auto messageId = (*body)["messageId"].template get<std::int64_t>();
        // Checked before the lease is made, so a claim for an unknown file uses up no id.
        const auto file = streams::fileFor(channelId, messageId);
        if (!file)
            return sendJson(response, Json{{"message", "File not found"}}, 404);

        auto &area = state.data<StreamArea>();
        StreamArea::Lease lease;
        // Ids run from 1 in the order of claims: the first lease has id 1 and index 0. The
        // /stream/ route relies on this to find a lease.
        lease.id = int(area.leases.size()) + 1;
        lease.token = "st_" + randomHex(16);
        lease.user = *user;
        lease.channelId = channelId;
        lease.messageId = messageId;
        if (body->contains("contentId"))
            lease.contentId = (*body)["contentId"].template get<std::int64_t>();
        lease.title = (*body)["title"].template get<std::string>();
        lease.expiresAtMs = area.nowMs() + area.lifetimeMs;
        area.leases.push_back(lease);
        const std::string media = mediaOf(area, channelId, messageId, file->media);
        // Needs the lease's id and the chosen media, so it comes after both. A fault changes only
        // the origin of the URL; the secret is recorded either way.
        const auto fault = takeStreamFault(state, lease.id, media, true);
        const std::string url =
            issueUrl(area, lease, media, fault ? faultyOrigin(*fault) : catalogue::imageOrigin(request, tls));
        sendJson(response, Json{{"url", url}, {"sessionToken", lease.token}, {"expiresAt", isoTime(lease.expiresAtMs)}});
    });

    routes.Post("/svc/api/premium/stream/renew", [&state, tls](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        auto guard = state.lock();
        const auto user = premiumUser(request, response, state);
        if (!user)
            return;
        if (!body->is_object() || !body->contains("sessionToken") || !(*body)["sessionToken"].is_string())
            return sendJson(response, Json{{"message", "sessionToken is required"}}, 400);
        auto &area = state.data<StreamArea>();
        StreamArea::Lease *lease = area.byToken((*body)["sessionToken"].template get<std::string>());
        // Another user's token gets the same answer as one that does not exist.
        if (!lease || lease->user != *user)
            return sendJson(response, Json{{"message", "Session not found"}}, 404);
        // With an expiry of 300'000, a renewal at 299'999 succeeds and one at 300'000 gets 410.
        if (lease->closed || area.nowMs() >= lease->expiresAtMs)
            return sendJson(response, Json{{"message", "Session has ended"}}, 410);
        const auto file = streams::fileFor(lease->channelId, lease->messageId);
        // The new life counts from now and is not added to what was left: claimed at 0 and renewed
        // at 200'000, the lease ends at 500'000, not 600'000. This must come before issueUrl,
        // which copies the expiry.
        lease->expiresAtMs = area.nowMs() + area.lifetimeMs;
        ++lease->renewals;
        // Chosen afresh, so media settings made since the claim apply to the new URL. The fixed
        // name is used only if the file is no longer found.
        const std::string media =
            mediaOf(area, lease->channelId, lease->messageId, file ? file->media : "sample.mp4");
        const auto fault = takeStreamFault(state, lease->id, media, true);
        const std::string url =
            issueUrl(area, *lease, media, fault ? faultyOrigin(*fault) : catalogue::imageOrigin(request, tls));
        sendJson(response, Json{{"url", url}, {"expiresAt", isoTime(lease->expiresAtMs)}});
    });

    // An expired lease can still be closed, and closing one twice also answers ok.
    routes.Post("/svc/api/premium/stream/close", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        auto guard = state.lock();
        if (!body->is_object() || !body->contains("sessionToken") || !(*body)["sessionToken"].is_string()
            || !body->contains("reason") || !(*body)["reason"].is_string())
            return sendJson(response, Json{{"message", "sessionToken and reason are required"}}, 400);
        auto &area = state.data<StreamArea>();
        StreamArea::Lease *lease = area.byToken((*body)["sessionToken"].template get<std::string>());
        if (!lease)
            return sendJson(response, Json{{"message", "Session not found"}}, 404);
        const std::string reason = (*body)["reason"].template get<std::string>();
        // Recorded before the closed check, so that tests see repeated closes as well.
        area.closes.push_back(Json{{"lease", lease->id}, {"messageId", lease->messageId}, {"reason", reason}});
        // The first close decides the reason: "ended" followed by "error" leaves "ended" on the
        // lease, with both in closes.
        if (!lease->closed) {
            lease->closed = true;
            lease->closeReason = reason;
        }
        sendJson(response, Json{{"ok", true}});
    });

    // The claimed URL serves what "/media/" serves, misbehaving when a test set a fault on it.
    routes.Get("/stream/([0-9a-f]+)/([^/]+)", [&state](const auto &request, auto &response) {
        // These are copied out under the lock, which is released before the file is served, so a
        // long transfer does not hold up other requests. The references into area must not be used
        // after the block.
        std::optional<StreamFault> fault;
        std::string media;
        int leaseId = 0;
        {
            auto guard = state.lock();
            auto &area = state.data<StreamArea>();
            const auto url = area.urls.find(request.matches.str(1));
            // An unknown secret and a wrong file name get the same 404.
            if (url == area.urls.end() || url->second.media != request.matches.str(2))
                return sendError(response, 404, "not found");
            const StreamArea::Lease &lease = area.leases[std::size_t(url->second.lease - 1)];
            // Tested before the expiry, so a closed lease answers 410 even when the URL has also
            // run out.
            if (lease.closed)
                return sendError(response, 410, "the stream session was closed");
            // Uses the URL's own expiry, not the lease's: after a renewal at 200'000 the first URL
            // still ends at 300'000, while the new one lasts until 500'000.
            if (area.nowMs() >= url->second.expiresAtMs)
                return sendError(response, 403, "the stream link has expired");
            media = url->second.media;
            leaseId = lease.id;
            fault = takeStreamFault(state, lease.id, media, false, request.get_header_value("Range"));
        }
        if (fault && fault->kind == "forbidden")
            return sendError(response, 403, "Forbidden");
        const auto path = mediaPath(state.options().mediaDir, request, media);
        if (!path)
            return sendError(response, 404, "not found");
        // This form of file_size reports failure through error instead of throwing. The size then
        // means nothing, so the fault is dropped and the file is served with the default
        // behaviour.
        std::error_code error;
        const auto size = std::filesystem::file_size(*path, error);
        serveMedia(*path, request, response, fault && !error ? misbehaviourOf(*fault, leaseId, size) : MediaMisbehaviour{});
    });

    // Everything is checked before the first change, so a 400 leaves all settings as they were.
    // Fields left out keep their values.
    routes.Post("/__control/stream/settings", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || (body->contains("lifetimeMs") && !isWhole(*body, "lifetimeMs"))
            || (body->contains("nowMs") && !isWhole(*body, "nowMs") && !(*body)["nowMs"].is_null()))
            return sendError(response, 400, "lifetimeMs and nowMs must be whole numbers");
        if (body->contains("media") && !(*body)["media"].is_null()
            && (!(*body)["media"].is_string() || (*body)["media"].template get<std::string>().empty()
                || (*body)["media"].template get<std::string>().find_first_of("/\\") != std::string::npos))
            return sendError(response, 400, "media must be the name of a media file");
        if (body->contains("mediaByFile")) {
            const Json &byFile = (*body)["mediaByFile"];
            bool good = byFile.is_object();
            // Stops at the first bad name, and does not run at all when the value is not an
            // object. An empty object passes and changes nothing.
            for (auto it = byFile.begin(); good && it != byFile.end(); ++it)
                good = isMediaName(it.value());
            if (!good)
                return sendError(response, 400, "mediaByFile must map file keys to media file names");
        }
        auto guard = state.lock();
        auto &area = state.data<StreamArea>();
        if (body->contains("lifetimeMs"))
            area.lifetimeMs = (*body)["lifetimeMs"].template get<std::int64_t>();
        if (body->contains("media")) {
            const Json &media = (*body)["media"];
            area.media = media.is_null() ? std::nullopt : std::optional(media.template get<std::string>());
        }
        // Merges into the existing entries: files not named here keep the media they had.
        if (body->contains("mediaByFile"))
            for (auto it = (*body)["mediaByFile"].begin(); it != (*body)["mediaByFile"].end(); ++it)
                area.mediaByFile[it.key()] = it.value().template get<std::string>();
        if (body->contains("nowMs")) {
            const Json &now = (*body)["nowMs"];
            // Null empties the fixed time, which puts leases back on the system clock.
            area.fixedNowMs = now.is_null() ? std::nullopt : std::optional(now.template get<std::int64_t>());
        }
        sendJson(response, Json{{"ok", true}});
    });

    routes.Post("/__control/stream/advance", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || !isWhole(*body, "ms"))
            return sendError(response, 400, "ms must be a whole number");
        auto guard = state.lock();
        auto &area = state.data<StreamArea>();
        // Starts from the current reading, fixed or real, and leaves the clock fixed there: 1'000
        // advanced by 500 stands at 1'500.
        area.fixedNowMs = area.nowMs() + (*body)["ms"].template get<std::int64_t>();
        sendJson(response, Json{{"ok", true}, {"nowMs", *area.fixedNowMs}});
    });

    routes.Get("/__control/stream/leases", [&state](const auto &, auto &response) {
        auto guard = state.lock();
        auto &area = state.data<StreamArea>();
        Json leases = Json::array();
        for (const auto &lease : area.leases) {
            // Worked out anew for each listing. Closed wins over expired, so a closed lease keeps
            // that status after its time has passed.
            const char *status = lease.closed ? "closed" : area.nowMs() >= lease.expiresAtMs ? "expired" : "open";
            leases.push_back(Json{{"id", lease.id},
                                  {"user", lease.user},
                                  {"channelId", lease.channelId},
                                  {"messageId", lease.messageId},
                                  {"contentId", lease.contentId ? Json(*lease.contentId) : Json(nullptr)},
                                  {"title", lease.title},
                                  {"status", status},
                                  {"closeReason", lease.closed ? Json(lease.closeReason) : Json(nullptr)},
                                  {"renewals", lease.renewals},
                                  {"expiresAt", isoTime(lease.expiresAtMs)}});
        }
        sendJson(response, Json{{"leases", std::move(leases)}, {"closes", area.closes}});
    });

    // Takes no lock because it reads only the catalogue and a constant, not state.
    routes.Get("/__control/stream/examples", [](const auto &, auto &response) {
        Json out = Json::object();
        for (const auto &t : catalogue::Catalogue::get().titles) {
            // An anime title that is not a series counts as a movie.
            const char *kind = t.anime && t.series ? "anime" : t.series ? "series" : "movie";
            // The first title of each kind is kept; a kind with no title is left out of the
            // answer.
            if (!out.contains(kind))
                out[kind] = t.id;
        }
        out["navSeries"] = streams::kNavSeriesId;
        sendJson(response, out);
    });
}

// Constructed as the program starts, which passes on addStreamRoutes with the area's name. Nothing
// else here refers to that function.
const AreaRegistrar streamRegistrar("stream", addStreamRoutes);

} // namespace

} // namespace devsvc
