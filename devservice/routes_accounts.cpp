// Accounts, sessions and the viewer's marks.
//   POST /svc/api/auth/sign-in/email  {"email", "password"}: the user, and the session cookie
//   GET  /svc/api/auth/get-session    the session and its user (re-issues the cookie), or null
//   POST /svc/api/auth/sign-out       ends the session and deletes the cookie
//   GET  /svc/api/interactions        {"watched", "watchlist", "liked"} of the session's user
//   POST /svc/api/interactions/<kind> {"contentId"}; DELETE .../<kind>/<id>; DELETE .../<kind>
// Control:
//   GET /__control/accounts/marks?user=<id>  that user's marks
//   GET /__control/accounts/sessions         {"<user id>": number of open sessions}

#include "accounts.h"
#include "registry.h"

#include <algorithm>
#include <sstream>

namespace devsvc {

namespace {

// Seven days, 604800 seconds, used as the cookie's Max-Age. The sessions map stores just token and
// user id, so the time limit lives in the browser's cookie and not in the server's entry.
constexpr int kSessionSeconds = 7 * 24 * 3600;

// Builds the user as JSON once, when Accounts is constructed; sign-in and get-session then send
// that stored object as it is. Keys without a value, such as image and gender, are sent as null
// instead of being left out, and createdAt also serves as updatedAt.
Json userObject(const std::string &id, const std::string &name, const std::string &username,
                const std::string &email, bool premium, const char *role, const char *createdAt)
{
    return Json{{"id", id},
                {"name", name},
                {"email", email},
                {"emailVerified", true},
                {"image", nullptr},
                {"createdAt", createdAt},
                {"updatedAt", createdAt},
                {"username", username},
                {"displayUsername", username},
                {"role", role},
                {"isPremium", premium},
                {"gender", nullptr},
                {"trailerAutoplay", true},
                {"privacyWatched", "everyone"},
                {"privacyReviews", "everyone"},
                {"privacyWatchlist", "friends"},
                {"privacyLikes", "friends"}};
}

// The caller's maxAge decides what the header does: kSessionSeconds sets or renews the cookie,
// while an empty value with 0 makes the browser drop it at once. The deletion works because name
// and path are the same in both cases.
std::string setCookie(const std::string &value, int maxAge)
{
    return std::string(kSessionCookie) + "=" + value + "; Path=/; Max-Age=" + std::to_string(maxAge)
        + "; HttpOnly; SameSite=Lax";
}

// Changes nextSession and sessions, so the caller must already hold state.lock(). A user who signs
// in twice gets two entries, and signing out of one leaves the other open.
std::string newSession(Accounts &accounts, const std::string &userId)
{
    // Unguessable enough for loopback tests; what matters is one token per sign-in.
    std::ostringstream token;
    // The counter makes the token unique and the hash only adds a user-dependent tail. std::hex
    // stays in force for both numbers: counter 26 gives "s1ax" and then the hash in hex. The
    // Google road starts its tokens with "g" and has its own counter, so the two kinds cannot
    // collide in the shared sessions map.
    token << "s" << std::hex << accounts.nextSession++ << "x" << std::hash<std::string>{}(userId) % 0xffffff;
    accounts.sessions[token.str()] = userId;
    return token.str();
}

// All three kinds are present in the result, as empty arrays when the user or the kind has no
// entry. The lookups use find because accounts is const and reading must not create entries. Ids
// keep the order in which they were marked.
Json marksJson(const Accounts &accounts, const std::string &userId)
{
    Json out = Json::object();
    const auto it = accounts.marks.find(userId);
    for (const char *kind : {"watched", "watchlist", "liked"}) {
        Json ids = Json::array();
        if (it != accounts.marks.end()) {
            if (const auto k = it->second.find(kind); k != it->second.end())
                for (auto id : k->second)
                    ids.push_back(id);
        }
        out[kind] = std::move(ids);
    }
    return out;
}

// The demo's viewer has a library to look at: about 40 watched, 20 on the watchlist and 15 liked
// among the titles 101 to 340, beside the marks the tests know.
void addDemoMarks(Accounts &accounts)
{
    // These loops append without looking for duplicates, so they need freshly built Accounts. 105
    // to 333 in steps of 6 gives 39 ids, which with the constructor's 103 makes 40 watched; the
    // watchlist gets 18 beside its 2, and liked gets 13 beside its 2. Every liked id added here is
    // also a watched one, and no watchlist id is.
    auto &ada = accounts.marks["u-ada"];
    for (std::int64_t id = 105; id <= 333; id += 6)
        ada["watched"].push_back(id);
    for (std::int64_t id = 108; id <= 312; id += 12)
        ada["watchlist"].push_back(id);
    for (std::int64_t id = 105; id <= 321; id += 18)
        ada["liked"].push_back(id);
}

// The handlers keep a reference to state, so it must outlive the routes. Each handler takes
// state.lock() before touching the accounts and holds it until it returns, which keeps pointers
// and references into them valid while the answer is written.
void addAccountsRoutes(Routes &routes, State &state)
{
    if (state.options().demo) {
        auto guard = state.lock();
        addDemoMarks(state.data<Accounts>());
        // The marks are added now and again on each reset, since a reset would otherwise leave the
        // viewer without them.
        state.onReset([&state] { addDemoMarks(state.data<Accounts>()); });
    }
    routes.Post("/svc/api/auth/sign-in/email", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || !(*body)["email"].is_string() || !(*body)["password"].is_string())
            return sendError(response, 400, "email and password are required");
        auto guard = state.lock();
        auto &accounts = state.data<Accounts>();
        // The handler is a generic lambda, so the type of body depends on its parameters and get
        // needs the word template in front of it.
        const Account *account = accounts.byEmail((*body)["email"].template get<std::string>());
        // An unknown address and a wrong password share one answer, so the client cannot tell them
        // apart.
        if (!account || account->password != (*body)["password"].template get<std::string>()) {
            sendJson(response,
                     Json{{"code", "INVALID_EMAIL_OR_PASSWORD"}, {"message", "Invalid email or password"}}, 401);
            return;
        }
        const std::string token = newSession(accounts, account->id);
        response.set_header("Set-Cookie", setCookie(token, kSessionSeconds));
        sendJson(response, Json{{"redirect", false}, {"token", token}, {"user", account->user}});
    });

    routes.Get("/svc/api/auth/get-session", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        auto &accounts = state.data<Accounts>();
        const auto token = requestCookie(request, kSessionCookie);
        // A request without the cookie gets the end iterator, the same as an unknown token, so one
        // test below covers both. A non-null account therefore implies that token holds a value,
        // which the lines after the null answer rely on.
        const auto session = token ? accounts.sessions.find(*token) : accounts.sessions.end();
        const Account *account = session != accounts.sessions.end() ? accounts.byId(session->second) : nullptr;
        if (!account)
            return sendJson(response, Json(nullptr));
        // A sliding session: every check extends the cookie.
        response.set_header("Set-Cookie", setCookie(*token, kSessionSeconds));
        sendJson(response, Json{{"session", {{"id", *token}, {"token", *token}, {"userId", account->id}}}, {"user", account->user}});
    });

    routes.Post("/svc/api/auth/sign-out", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        auto &accounts = state.data<Accounts>();
        // Signing out without a session, or twice, still succeeds and still sends the deleting
        // cookie.
        if (const auto token = requestCookie(request, kSessionCookie))
            accounts.sessions.erase(*token);
        response.set_header("Set-Cookie", setCookie("", 0));
        sendJson(response, Json{{"success", true}});
    });

    routes.Get("/svc/api/interactions", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        sendJson(response, marksJson(state.data<Accounts>(), *user));
    });

    routes.Post("/svc/api/interactions/(watchlist|watched|liked)", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || !(*body)["contentId"].is_number_integer())
            return sendError(response, 400, "contentId must be a whole number");
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        // Indexing creates the user's and the kind's entry on first use. The reference points into
        // the shared state and is valid under the guard.
        auto &ids = state.data<Accounts>().marks[*user][request.matches[1].str()];
        const auto id = (*body)["contentId"].template get<std::int64_t>();
        // Marking a title twice keeps its first position and adds nothing, so the list holds each
        // id once and its order is the order of marking.
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
        sendJson(response, Json{{"ok", true}});
    });

    routes.Delete("/svc/api/interactions/(watchlist|watched|liked)/([0-9]+)",
                  [&state](const auto &request, auto &response) {
                      auto guard = state.lock();
                      const auto user = sessionUser(request, state);
                      if (!user)
                          return sendError(response, 401, "Unauthorized");
                      auto &ids = state.data<Accounts>().marks[*user][request.matches[1].str()];
                      const auto id = std::stoll(request.matches[2].str());
                      // Removing an id that is not marked changes nothing and still answers ok.
                      std::erase(ids, id);
                      sendJson(response, Json{{"ok", true}});
                  });

    routes.Delete("/svc/api/interactions/(watchlist|watched|liked)", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        auto &ids = state.data<Accounts>().marks[*user][request.matches[1].str()];
        // The count has to be taken before clear, because it is what the answer reports.
        const auto removed = ids.size();
        ids.clear();
        sendJson(response, Json{{"removed", removed}});
    });

    routes.Get("/__control/accounts/marks", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        const std::string user = request.get_param_value("user");
        auto &accounts = state.data<Accounts>();
        if (!accounts.byId(user))
            return sendError(response, 404, "no such user");
        sendJson(response, marksJson(accounts, user));
    });

    routes.Get("/__control/accounts/sessions", [&state](const auto &, auto &response) {
        auto guard = state.lock();
        Json out = Json::object();
        // Sessions are keyed by token, so users are counted by walking them all: two tokens of one
        // user give 0 + 1 and then 1 + 1. A user without a session does not appear.
        for (const auto &[token, user] : state.data<Accounts>().sessions)
            out[user] = out.value(user, 0) + 1;
        sendJson(response, out);
    });
}

const AreaRegistrar accountsRegistrar("accounts", addAccountsRoutes);

} // namespace

Accounts::Accounts()
{
    // One Premium member, one without, and an admin; each with marks of their own.
    for (const TestAccount &account : kTestAccounts)
        users.push_back({account.id, account.email, account.password,
                         userObject(account.id, account.name, account.username, account.email, account.premium,
                                    account.role, account.createdAt)});
    marks["u-ada"] = {{"watchlist", {101, 102}}, {"watched", {103}}, {"liked", {103, 104}}};
    marks["u-ben"] = {{"watchlist", {201}}, {"watched", {202}}, {"liked", {}}};
    marks["u-cleo"] = {{"watchlist", {}}, {"watched", {}}, {"liked", {}}};
}

// The pointer leads into users and holds as long as that vector is not changed; null means no such
// user.
const Account *Accounts::byId(const std::string &id) const
{
    for (const Account &account : users)
        if (account.id == id)
            return &account;
    return nullptr;
}

const Account *Accounts::byEmail(const std::string &email) const
{
    // Only the wanted address is lowered, so the stored addresses must be in lower case to be
    // found.
    std::string wanted = email;
    std::transform(wanted.begin(), wanted.end(), wanted.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const Account &account : users)
        if (account.email == wanted)
            return &account;
    return nullptr;
}

// Returns the first cookie of that exact name. For "a=1; b=x=y" the first round cuts "a=1", the
// second cuts " b=x=y", drops the leading space and splits at the first "=", so b yields "x=y".
// Parts without "=" are passed over, and a missing header reads as empty and gives none.
std::optional<std::string> requestCookie(const httplib::Request &request, const std::string &name)
{
    const std::string header = request.get_header_value("Cookie");
    std::size_t at = 0;
    while (at < header.size()) {
        std::size_t end = header.find(';', at);
        if (end == std::string::npos)
            end = header.size();
        std::string pair = header.substr(at, end - at);
        const auto first = pair.find_first_not_of(' ');
        pair = first == std::string::npos ? std::string() : pair.substr(first);
        if (const auto eq = pair.find('='); eq != std::string::npos && pair.substr(0, eq) == name)
            return pair.substr(eq + 1);
        at = end + 1;
    }
    return std::nullopt;
}

// Reads the sessions without locking, so the caller must hold state.lock(). The id is returned as
// a copy; none covers both a missing cookie and a token that is not open.
std::optional<std::string> sessionUser(const httplib::Request &request, State &state)
{
    const auto token = requestCookie(request, kSessionCookie);
    if (!token)
        return std::nullopt;
    auto &accounts = state.data<Accounts>();
    const auto it = accounts.sessions.find(*token);
    if (it == accounts.sessions.end())
        return std::nullopt;
    return it->second;
}

} // namespace devsvc
