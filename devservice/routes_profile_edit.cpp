// The account's own settings and public face, and its Telegram link.
//   POST /svc/api/auth/update-user   any of "name", "username", "displayUsername", "image", "gender",
//        "trailerAutoplay" (bool) and the four privacy keys ("everyone", "friends", "only_me"; other
//        values 400). "username" is stored lower-cased and must be free (409 with a message);
//        get-session reflects every change. {"status": true}
//   POST /svc/api/auth/is-username-available {"username"}: {"available"}; the handles of the test
//        accounts and "quintaro" are taken. A handle ending "-wrapped" answers {"data": {"available"}}.
//   POST /svc/api/profile/avatar     multipart, part "file": 413 over 5 MiB, 415 unless JPEG, PNG,
//        WebP or GIF; {"url"} of a picture on the CDN.
//   GET  /svc/api/me/telegram        {"available", "linked", "pending", "telegramUsername",
//        "claimedUsername", "deepLink"}; ben is not offered linking (the demo offers it to all).
//   POST /svc/api/me/telegram/bind   {"handle"}: "@name", a t.me link or a numeric id; a pending claim
//        with a deep link (400 blank, 409 linked)
//   POST /svc/api/me/telegram/claim  {"status": {...}}: linked once the claim is confirmed (the demo
//        confirms a claim 10 s after the bind), else still pending; 409 with nothing to claim
//   DELETE /svc/api/me/telegram      unlinks
// Control:
//   GET  /__control/profile-edit/avatars      {"uploads": [{"user", "fileName", "contentType", "size"}]}
//   POST /__control/profile-edit/telegram     {"user", "available"?: bool, "deepLink"?: text or null
//        (what binds hand out; null: the bot's own link), "claimShape"?: "wrapped" | "bare" | "pending",
//        "noDeepLink"?: bool}
//   POST /__control/profile-edit/telegram/confirm {"user"}: the user started the bot

#include "accounts.h"
#include "catalogue_fixtures.h"
#include "registry.h"
#include "telegram_links.h"

#include <QDateTime>

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

namespace devsvc {

namespace profile_edit {

// Edits the signed-in account, accepts avatar uploads and plays out the Telegram linking steps,
// with control routes to script and inspect them. Account fields live in Accounts, the linked flag
// in TelegramLinks, and this area adds the upload log and one claim per user. A claim goes from
// bind (pending) through confirmation, by the control route or by time in the demo, to the claim
// route, which alone sets the link. Handlers work under the state lock, and claims are reached
// through claimOf so that a new one starts with the right availability.
constexpr std::size_t kAvatarLimit = 5 * 1024 * 1024;

// Describes one upload as received, refused ones included; the picture's bytes are not kept.
struct Upload {
    std::string user;
    std::string fileName;
    std::string contentType;
    std::size_t size = 0;
};

// One user's progress towards a link, together with what the control route scripted for them.
// Whether the user is linked is not kept here but in TelegramLinks.
struct TelegramClaim {
    bool available = true;
    bool pending = false;
    // Set by the control route or the demo's timer; it has no effect until the claim route reads
    // it.
    bool confirmed = false;
    // What the user typed at bind, reduced to a name; none when they gave a numeric id.
    std::optional<std::string> claimedUsername;
    // Copied from claimedUsername when the claim succeeds, so it stays empty after a link made
    // with a numeric id.
    std::optional<std::string> telegramUsername;
    std::optional<std::string> deepLink;   // of the pending claim
    std::optional<std::string> handedLink; // what binds hand out, when the control set one
    // Kept apart from handedLink so that bind can tell a scripted link from the default one.
    bool linkScripted = false;
    bool noDeepLink = false;
    // Picks the form of the claim route's answer; a value other than "bare" or "pending" behaves
    // as "wrapped".
    std::string claimShape = "wrapped";
    // Wall-clock milliseconds of the last bind, the start of the demo's ten seconds.
    qint64 boundAtMs = 0;
};

struct Area {
    std::vector<Upload> uploads;
    // Keyed by user id. References into the map stay valid while other users' claims are added.
    std::map<std::string, TelegramClaim> telegram;
    // Counts accepted avatars over all users and is not reset here, so no two uploads get the same
    // URL.
    int avatars = 0;
};

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The pointer leads into the stored users, so writes through it change the account; use it only
// while the lock is held. Null when no account has the id.
Account *accountOf(State &state, const std::string &id)
{
    for (Account &account : state.data<Accounts>().users)
        if (account.id == id)
            return &account;
    return nullptr;
}

// Expects the handle already lower-cased, as only the stored side is lowered here. The account
// named by except is skipped, so users may save their own handle again, but the reserved name is
// refused to everyone.
bool handleTaken(State &state, const std::string &handle, const std::string &except)
{
    if (handle == "quintaro")
        return true;
    for (const Account &account : state.data<Accounts>().users)
        if (account.id != except && account.user.contains("username") && account.user["username"].is_string()
            && lower(account.user["username"].get<std::string>()) == handle)
            return true;
    return false;
}

// Exact spelling only: "Friends" is refused, and so are null and numbers.
bool isVisibility(const Json &value)
{
    return value.is_string()
        && (value == "everyone" || value == "friends" || value == "only_me");
}

// Finds the user's claim or creates it, so even a read leaves an entry behind. Looking into the
// map directly would skip the availability rule for new users.
TelegramClaim &claimOf(State &state, const std::string &user)
{
    auto &claims = state.data<Area>().telegram;
    auto [it, added] = claims.try_emplace(user);
    // Decided once, on first use; a later change by the control route is therefore not overwritten
    // by the next call.
    if (added)
        it->second.available = state.options().demo || user != "u-ben";
    return it->second;
}

// Builds the status for both the status and the claim route. A link overrides the claim: once
// linked, "pending" is false and the deep link is withheld, whatever the claim still holds.
Json telegramJson(State &state, const std::string &user)
{
    TelegramClaim &claim = claimOf(state, user);
    const auto &links = state.data<TelegramLinks>().linked;
    // An unlinked user may have a false entry or none at all, so both the presence and the value
    // are checked; at() is used because links is const.
    const bool linked = links.count(user) && links.at(user);
    Json out{{"available", claim.available}, {"linked", linked}, {"pending", claim.pending && !linked}};
    out["telegramUsername"] = linked && claim.telegramUsername ? Json(*claim.telegramUsername) : Json(nullptr);
    // This account can be linked without having made a claim here, which leaves no stored name; a
    // fixed one stands in.
    if (linked && !claim.telegramUsername && user == "u-cleo")
        out["telegramUsername"] = "cleo_marsh";
    out["claimedUsername"] = claim.claimedUsername ? Json(*claim.claimedUsername) : Json(nullptr);
    out["deepLink"] = claim.pending && !linked && claim.deepLink ? Json(*claim.deepLink) : Json(nullptr);
    return out;
}

// "@name", "t.me/name" in any of its link forms, or digits: the name, or none for a numeric id.
std::optional<std::string> telegramName(std::string handle)
{
    for (const char *prefix : {"https://", "http://"})
        if (handle.rfind(prefix, 0) == 0)
            handle = handle.substr(std::string(prefix).size());
    for (const char *host : {"t.me/", "telegram.me/"})
        if (handle.rfind(host, 0) == 0)
            handle = handle.substr(std::string(host).size());
    if (!handle.empty() && handle.front() == '@')
        handle = handle.substr(1);
    // all_of is true for an empty text, so the emptiness test keeps that from passing as a numeric
    // id.
    if (!handle.empty() && std::all_of(handle.begin(), handle.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return handle;
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Sends the 401 itself; a handler that gets none back must return without writing another answer.
std::optional<std::string> caller(const httplib::Request &request, httplib::Response &response, State &state)
{
    auto user = sessionUser(request, state);
    if (!user)
        sendError(response, 401, "Unauthorized");
    return user;
}

void addUserRoutes(Routes &routes, State &state)
{
    routes.Post("/svc/api/auth/update-user", [&state](const httplib::Request &request, httplib::Response &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        auto guard = state.lock();
        const auto user = caller(request, response, state);
        if (!user)
            return;
        if (!body->is_object())
            return sendError(response, 400, "an object is required");
        Account *account = accountOf(state, *user);
        if (!account)
            return sendError(response, 401, "Unauthorized");
        // Works on a copy, stored only after every key has passed. If "name" is fine but a privacy
        // value is not, the 400 leaves the account as it was. Keys not named below are ignored
        // without an error.
        Json changed = account->user;
        for (const auto &[key, value] : body->items()) {
            if (key == "trailerAutoplay") {
                if (!value.is_boolean())
                    return sendError(response, 400, "trailerAutoplay must be true or false");
                changed[key] = value;
            } else if (key == "privacyWatched" || key == "privacyReviews" || key == "privacyWatchlist"
                       || key == "privacyLikes") {
                if (!isVisibility(value))
                    return sendError(response, 400, "Invalid privacy value");
                changed[key] = value;
            } else if (key == "username") {
                // Length is counted in bytes, and null is refused, so a username cannot be cleared
                // this way.
                if (!value.is_string() || value.get<std::string>().size() < 3)
                    return sendError(response, 400, "Username is too short");
                // Lowered before the check because handleTaken compares lower case; the same form
                // is stored.
                const std::string handle = lower(value.get<std::string>());
                if (handleTaken(state, handle, *user))
                    return sendJson(response, Json{{"code", "USERNAME_IS_ALREADY_TAKEN"},
                                                   {"message", "Username is already taken. Please try another."}},
                                    409);
                changed[key] = handle;
            } else if (key == "name" || key == "displayUsername" || key == "image" || key == "gender") {
                if (!value.is_string() && !value.is_null())
                    return sendError(response, 400, key + " must be text");
                // "name" is stricter than its three neighbours: null passes the test above but is
                // refused here, as is an empty text.
                if (key == "name" && (!value.is_string() || value.get<std::string>().empty()))
                    return sendError(response, 400, "Name is required");
                // An empty image becomes null, which removes the picture; an empty display name or
                // gender is stored as it came.
                changed[key] = value.is_string() && value.get<std::string>().empty() && key == "image" ? Json(nullptr)
                                                                                                   : value;
            }
        }
        account->user = std::move(changed);
        sendJson(response, Json{{"status", true}});
    });

    routes.Post("/svc/api/auth/is-username-available", [&state](const httplib::Request &request, httplib::Response &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || !(*body)["username"].is_string())
            return sendError(response, 400, "username is required");
        auto guard = state.lock();
        // Signing in is optional here. It only means that the caller's own current handle counts
        // as available.
        const auto user = sessionUser(request, state);
        std::string handle = lower((*body)["username"].get<std::string>());
        const std::string wrapped = "-wrapped";
        // The handle must be longer than the suffix, so "-wrapped" alone is checked as it stands.
        // "ada-wrapped" has 11 characters, loses 8 and is checked as "ada".
        const bool wrap = handle.size() > wrapped.size() && handle.ends_with(wrapped);
        if (wrap)
            handle.resize(handle.size() - wrapped.size());
        const bool available = !handleTaken(state, handle, user.value_or(std::string()));
        sendJson(response, wrap ? Json{{"data", {{"available", available}}}} : Json{{"available", available}});
    });

    const bool tls = state.options().tls;
    routes.Post("/svc/api/profile/avatar", [&state, tls](const httplib::Request &request, httplib::Response &response) {
        auto guard = state.lock();
        const auto user = caller(request, response, state);
        if (!user)
            return;
        if (!request.has_file("file"))
            return sendError(response, 400, "a file part is required");
        const httplib::MultipartFormData file = request.get_file_value("file");
        auto &area = state.data<Area>();
        // Logged before the size and type checks, so the control route also shows uploads that
        // were refused.
        area.uploads.push_back({*user, file.filename, file.content_type, file.content.size()});
        // Exactly 5,242,880 bytes still pass. Size is judged before type, so a large file of the
        // wrong type gets 413, not 415.
        if (file.content.size() > kAvatarLimit)
            return sendError(response, 413, "The image is larger than 5 MB");
        if (file.content_type != "image/jpeg" && file.content_type != "image/png" && file.content_type != "image/webp"
            && file.content_type != "image/gif")
            return sendError(response, 415, "Unsupported image type");
        // The id loses its "u-", so the first accepted upload by "u-ada" ends in
        // "avatar-ada-1.jpg". The extension is the same for every accepted type. The account is
        // not touched: the client has to send the URL as "image" to update-user.
        const std::string url = catalogue::imageOrigin(request, tls) + "/person/avatar-" + user->substr(2) + "-"
            + std::to_string(++area.avatars) + ".jpg";
        sendJson(response, Json{{"url", url}});
    });

    // Lists uploads in order of arrival, for all users together.
    routes.Get("/__control/profile-edit/avatars", [&state](const httplib::Request &, httplib::Response &response) {
        auto guard = state.lock();
        Json uploads = Json::array();
        for (const Upload &u : state.data<Area>().uploads)
            uploads.push_back(Json{{"user", u.user}, {"fileName", u.fileName}, {"contentType", u.contentType},
                                   {"size", u.size}});
        sendJson(response, Json{{"uploads", std::move(uploads)}});
    });
}

// Bind, claim and unlink move a user's claim along; the two control routes steer it from outside
// without a session.
void addTelegramRoutes(Routes &routes, State &state)
{
    routes.Get("/svc/api/me/telegram", [&state](const httplib::Request &request, httplib::Response &response) {
        auto guard = state.lock();
        const auto user = caller(request, response, state);
        if (!user)
            return;
        sendJson(response, telegramJson(state, *user));
    });

    routes.Post("/svc/api/me/telegram/bind", [&state](const httplib::Request &request, httplib::Response &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        auto guard = state.lock();
        const auto user = caller(request, response, state);
        if (!user)
            return;
        if (!body->is_object() || !(*body)["handle"].is_string())
            return sendError(response, 400, "handle is required");
        std::string handle = (*body)["handle"].get<std::string>();
        // For a blank handle find_first_not_of gives npos and the erase empties the text; below,
        // npos + 1 wraps to 0, which is harmless on an empty text. "  @ada " becomes "@ada".
        handle.erase(0, handle.find_first_not_of(" \t"));
        handle.erase(handle.find_last_not_of(" \t") + 1);
        if (handle.empty())
            return sendError(response, 400, "handle is required");
        TelegramClaim &claim = claimOf(state, *user);
        if (!claim.available)
            return sendError(response, 403, "Telegram linking is not offered");
        auto &links = state.data<TelegramLinks>().linked;
        // count comes first so that indexing does not add an entry for a user who was never
        // linked.
        if (links.count(*user) && links[*user])
            return sendError(response, 409, "Already linked");
        // A bind during a pending claim replaces it: the earlier confirmation is dropped and the
        // demo's wait starts again.
        claim.pending = true;
        claim.confirmed = false;
        claim.claimedUsername = telegramName(handle);
        claim.boundAtMs = nowMs();
        // Withholding the link wins over a scripted one, and a scripted one over the default. The
        // choice is made at bind, so later control changes do not alter a claim already pending.
        if (claim.noDeepLink)
            claim.deepLink.reset();
        else if (claim.linkScripted)
            claim.deepLink = claim.handedLink;
        else
            claim.deepLink = "https://t.me/QuintaroBot?start=claim-" + user->substr(2);
        sendJson(response, Json{{"ok", true}});
    });

    routes.Post("/svc/api/me/telegram/claim", [&state](const httplib::Request &request, httplib::Response &response) {
        auto guard = state.lock();
        const auto user = caller(request, response, state);
        if (!user)
            return;
        TelegramClaim &claim = claimOf(state, *user);
        if (!claim.pending)
            return sendError(response, 409, "Nothing to claim");
        // Nothing runs in the background: the time is checked only when the client asks, so the
        // first claim call 10,000 ms or more after the bind confirms it. Outside the demo the
        // control route has to.
        if (state.options().demo && nowMs() - claim.boundAtMs >= 10'000)
            claim.confirmed = true;
        if (claim.confirmed) {
            // With pending cleared, a further claim call gets 409.
            claim.pending = false;
            claim.telegramUsername = claim.claimedUsername;
            state.data<TelegramLinks>().linked[*user] = true;
        }
        // Taken after the link is stored, so a confirmed claim already reads as linked in this
        // answer.
        Json status = telegramJson(state, *user);
        if (claim.claimShape == "bare")
            return sendJson(response, status);
        // Only the answer says pending; a confirmed claim has been linked above all the same, and
        // the next status read shows it.
        if (claim.claimShape == "pending")
            return sendJson(response, Json{{"status", "pending"}});
        sendJson(response, Json{{"status", std::move(status)}});
    });

    routes.Delete("/svc/api/me/telegram", [&state](const httplib::Request &request, httplib::Response &response) {
        auto guard = state.lock();
        const auto user = caller(request, response, state);
        if (!user)
            return;
        // Stored as false rather than erased; readers treat both alike. Unlinking twice, or
        // without a link, also answers ok.
        state.data<TelegramLinks>().linked[*user] = false;
        TelegramClaim &claim = claimOf(state, *user);
        // Ends a pending claim too. What the control route set (availability, scripted link,
        // answer form) stays for the next bind.
        claim.pending = false;
        claim.confirmed = false;
        claim.claimedUsername.reset();
        claim.telegramUsername.reset();
        claim.deepLink.reset();
        sendJson(response, Json{{"ok", true}});
    });

    routes.Post("/__control/profile-edit/telegram", [&state](const httplib::Request &request, httplib::Response &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || !(*body)["user"].is_string())
            return sendError(response, 400, "user is required");
        auto guard = state.lock();
        // The user id is not checked against the accounts; an unknown one simply gets a claim of
        // its own. Settings left out keep their value, and flags or shapes of the wrong type are
        // skipped rather than refused.
        TelegramClaim &claim = claimOf(state, (*body)["user"].get<std::string>());
        if (body->contains("available") && (*body)["available"].is_boolean())
            claim.available = (*body)["available"].get<bool>();
        if (body->contains("deepLink")) {
            const Json &link = (*body)["deepLink"];
            // Null takes the script away, so the next bind hands out the default link again.
            claim.linkScripted = !link.is_null();
            claim.handedLink = link.is_string() ? std::optional(link.get<std::string>()) : std::nullopt;
        }
        if (body->contains("noDeepLink") && (*body)["noDeepLink"].is_boolean())
            claim.noDeepLink = (*body)["noDeepLink"].get<bool>();
        if (body->contains("claimShape") && (*body)["claimShape"].is_string())
            claim.claimShape = (*body)["claimShape"].get<std::string>();
        sendJson(response, Json{{"ok", true}});
    });

    routes.Post("/__control/profile-edit/telegram/confirm", [&state](const httplib::Request &request, httplib::Response &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || !(*body)["user"].is_string())
            return sendError(response, 400, "user is required");
        auto guard = state.lock();
        // Only raises the flag; the link is made by the next claim call. Confirm after the bind,
        // because a bind lowers the flag again.
        claimOf(state, (*body)["user"].get<std::string>()).confirmed = true;
        sendJson(response, Json{{"ok", true}});
    });
}

void addProfileEditRoutes(Routes &routes, State &state)
{
    addUserRoutes(routes, state);
    addTelegramRoutes(routes, state);
}

// Its construction registers both groups of routes under one area name.
const AreaRegistrar registrar("profile-edit", addProfileEditRoutes);

} // namespace profile_edit

} // namespace devsvc
