// The account tools: sign-in methods, sessions and the e-mail change, beside the accounts area's
// users and token -> user map.
//   GET  /svc/api/auth/list-accounts            the caller's linked accounts (a bare list)
//   POST /svc/api/auth/account-info             {"accountId"}: {"user": {"email"}} of that account
//   POST /svc/api/auth-helper/set-password      {"newPassword"}: 409 when there is one already
//   POST /svc/api/auth/email-otp/request-password-reset {"email"}: 400 for an empty address
//   POST /svc/api/auth/unlink-account           {"providerId"}: the last method is refused
//   GET  /svc/api/auth/list-sessions            the caller's sessions (a bare list)
//   POST /svc/api/auth/revoke-session           {"token"}: only the caller's own (else 404)
//   POST /svc/api/auth/revoke-other-sessions    every session of the caller but this one
//   POST /svc/api/account/email-change/start | verify-current {"otp"} | request-new {"email"} |
//        confirm {"otp"}: in this order (409 out of order); a wrong code 400, the fifth 429; an
//        address in use 409; confirm gives {"email"} and the account takes the address, verified.
// Control:
//   POST /__control/accounts/sessions/mint  {"user", "sessions": [{userAgent, ipAddress, createdAt,
//        updatedAt, expiresAt}]}: sessions with those values as given; {"tokens": [...]}
//   GET  /__control/accounts/email-change?user=<id>  {"stage", "currentCode", "newCode", "emailsSent"}
//   GET  /__control/accounts/methods?user=<id>       the user's linked accounts

#include "accounts.h"
#include "registry.h"

#include <QDateTime>

#include <algorithm>

#include <map>
#include <vector>

namespace devsvc {

namespace {

constexpr int kCodeTries = 4; // wrong codes accepted before the flow answers 429

// One way for a user to sign in. The provider "credential" stands for a password, and its
// accountId is the user's own id.
struct LinkedMethod {
    std::string providerId;
    std::string accountId;
    // Empty when the provider gave none; account-info then answers 404 for this method.
    std::string email; // the provider's own address
};

// One user's e-mail change. Stage 0 is what a lookup in the flows map creates for a user without
// one, so every step but start is out of order for it.
struct EmailFlow {
    int stage = 0; // 1 started, 2 current address proven, 3 new address sent a code
    std::string currentCode;
    std::string newCode;
    std::string newEmail;
    int wrongTries = 0;
};

// The security data kept beside Accounts. Accounts maps each token to its user, while sessionInfo
// holds the details under the same token, so code that removes a session removes both entries.
struct Security {
    Security()
    {
        // Between them the seeds cover a user with two methods, who may unlink one, and users with
        // a single method, whose unlinking is refused.
        methods["u-ada"] = {{"credential", "u-ada", ""}, {"google", "g-ada-1", "ada.lindqvist@gmail.test"}};
        methods["u-ben"] = {{"google", "g-ben-1", "ben.okafor@gmail.test"}};
        methods["u-cleo"] = {{"github", "gh-cleo-1", ""}};
    }

    std::map<std::string, std::vector<LinkedMethod>> methods;
    std::map<std::string, Json> sessionInfo; // token -> the session's fields besides its token
    std::map<std::string, EmailFlow> flows;  // user -> the open e-mail change
    // Numbers the flows, so that each restart gets codes different from the last ones outside the
    // demo.
    int flowsStarted = 0;
    // Counts mails that would have been sent, over all users: password resets, started changes and
    // codes for a new address. Nothing is delivered.
    int emailsSent = 0;
    bool demoCodes = false;
};

// A negative offset gives a time in the past: isoAt(-48 * 3600) is two days ago. The result is in
// UTC with milliseconds.
std::string isoAt(qint64 secondsFromNow)
{
    return QDateTime::currentDateTimeUtc().addSecs(secondsFromNow).toString(Qt::ISODateWithMs).toStdString();
}

// Converts a local wall-clock time to the same UTC format as isoAt.
std::string isoOn(QDateTime local)
{
    return local.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// Adds a session for the user and keeps `info` as its details. The token joins the running counter
// and the id without its first two characters: counter 7 and "u-ada" give "m7qada". The id must
// have at least two characters, or substr throws; both callers pass ids of that form or check them
// first. Call with the lock held.
std::string mint(Accounts &accounts, Security &security, const std::string &user, Json info)
{
    const std::string token = "m" + std::to_string(accounts.nextSession++) + "q" + user.substr(2);
    accounts.sessions[token] = user;
    security.sessionInfo[token] = std::move(info);
    return token;
}

// ada's phone sessions for the demo run: Chrome on Android active yesterday evening, Safari on
// an iPhone two days ago.
void addDemoSessions(State &state)
{
    auto &accounts = state.data<Accounts>();
    auto &security = state.data<Security>();
    // Set here and not at startup alone, because this function also runs again after a reset.
    security.demoCodes = true;
    // Built from the local date, so the session shows as yesterday evening in the viewer's time
    // zone whatever the hour of the run.
    const QDateTime yesterday(QDate::currentDate().addDays(-1), QTime(21, 40));
    mint(accounts, security, "u-ada",
         Json{{"userAgent", "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
                            "Chrome/131.0 Mobile Safari/537.36"},
              {"ipAddress", "2001:db8:85a3:1200:8a2e:370:7334:ab12"},
              {"createdAt", isoAt(-20 * 24 * 3600)},
              {"updatedAt", isoOn(yesterday)},
              {"expiresAt", isoAt(6 * 24 * 3600)}});
    mint(accounts, security, "u-ada",
         Json{{"userAgent", "Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 "
                            "(KHTML, like Gecko) Version/17.5 Mobile/15E148 Safari/604.1"},
              {"ipAddress", "203.0.113.24"},
              {"createdAt", isoAt(-9 * 24 * 3600)},
              {"updatedAt", isoAt(-48 * 3600)},
              {"expiresAt", isoAt(5 * 24 * 3600)}});
}

// Codes can be worked out from the flow's number: flow 1 has 301001 for the current address and
// 301002 for the new one, flow 2 has 302001 and 302002. The two always differ, so one can't pass
// for the other. The demo uses fixed codes that are easy to type.
std::string codeFor(Security &security, int flow, bool current)
{
    if (security.demoCodes)
        return current ? "111111" : "222222";
    return std::to_string(300000 + flow * 1000 + (current ? 1 : 2));
}

Json userAccounts(const Security &security, const std::string &user)
{
    // Starting from an explicit array makes a user without methods an empty list and not null. The
    // provider's address is left out; clients ask account-info for it.
    Json out = Json::array();
    if (const auto it = security.methods.find(user); it != security.methods.end())
        for (const LinkedMethod &method : it->second)
            out.push_back(Json{{"id", "acc-" + method.accountId},
                               {"providerId", method.providerId},
                               {"accountId", method.accountId},
                               {"createdAt", "2024-03-05T10:00:00.000Z"}});
    return out;
}

// The caller's user id, or a 401 sent. Call with the lock held.
std::optional<std::string> caller(const httplib::Request &request, httplib::Response &response, State &state)
{
    auto user = sessionUser(request, state);
    if (!user)
        sendError(response, 401, "Unauthorized");
    return user;
}

// A wrong code counts toward the flow's limit; past it the flow answers 429 until restarted.
void wrongCode(EmailFlow &flow, httplib::Response &response)
{
    // Counted before the test: wrong codes one to four answer 400 and the fifth makes the count 5
    // and answers 429. Both codes of a flow share the count, so two misses on the current address
    // leave two for the new one.
    if (++flow.wrongTries > kCodeTries)
        return sendError(response, 429, "Too many attempts");
    sendError(response, 400, "Invalid code");
}

// Handlers run on several server threads and keep a reference to `state`, which must outlive the
// routes. They parse the body before taking the lock, so a slow parse holds up nobody, and keep
// the lock until the answer is written. As a result a malformed body gets 400 even from a caller
// without a session.
void addSecurityRoutes(Routes &routes, State &state)
{
    if (state.options().demo) {
        // addDemoSessions takes no lock itself, so it is taken here for the first filling.
        auto guard = state.lock();
        addDemoSessions(state);
        state.onReset([&state] { addDemoSessions(state); });
    }

    routes.Get("/svc/api/auth/list-accounts", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        // When there is no user, caller has already written the 401 and nothing may be added to
        // it.
        if (const auto user = caller(request, response, state))
            sendJson(response, userAccounts(state.data<Security>(), *user));
    });

    routes.Post("/svc/api/auth/account-info", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        auto guard = state.lock();
        const auto user = caller(request, response, state);
        if (!user)
            return;
        // A value that is not a string becomes an empty id, which ends in the 404 below.
        const std::string id = body->is_object() && (*body)["accountId"].is_string()
                                   ? (*body)["accountId"].template get<std::string>()
                                   : std::string();
        // Only the caller's own methods are searched, so another user's account id gets the same
        // 404 as an unknown one.
        for (const LinkedMethod &method : state.data<Security>().methods[*user])
            if (method.accountId == id && !method.email.empty())
                return sendJson(response, Json{{"user", {{"id", id}, {"email", method.email}}}});
        sendError(response, 404, "No such account");
    });

    routes.Post("/svc/api/auth-helper/set-password", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || !(*body)["newPassword"].is_string()
            || (*body)["newPassword"].template get<std::string>().size() < 8)
            return sendError(response, 400, "newPassword must have at least 8 characters");
        auto guard = state.lock();
        const auto user = caller(request, response, state);
        if (!user)
            return;
        // The list of methods decides whether a password exists, not the password field of the
        // account.
        auto &methods = state.data<Security>().methods[*user];
        for (const LinkedMethod &method : methods)
            if (method.providerId == "credential")
                return sendError(response, 409, "You already have a password");
        // Same shape as the seeded password method, with the user's id as accountId.
        methods.push_back({"credential", *user, ""});
        // The password itself lives in the account record, so both places change under one lock.
        for (Account &account : state.data<Accounts>().users)
            if (account.id == *user)
                account.password = (*body)["newPassword"].template get<std::string>();
        sendJson(response, Json{{"status", true}});
    });

    routes.Post("/svc/api/auth/email-otp/request-password-reset", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || !(*body)["email"].is_string() || (*body)["email"].template get<std::string>().empty())
            return sendError(response, 400, "email is required");
        auto guard = state.lock();
        // The address is not looked up and no session is needed: known and unknown addresses get
        // the same answer, and just the counter shows that a mail was due.
        ++state.data<Security>().emailsSent;
        sendJson(response, Json{{"success", true}});
    });

    routes.Post("/svc/api/auth/unlink-account", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || !(*body)["providerId"].is_string())
            return sendError(response, 400, "providerId is required");
        auto guard = state.lock();
        const auto user = caller(request, response, state);
        if (!user)
            return;
        auto &methods = state.data<Security>().methods[*user];
        const std::string provider = (*body)["providerId"].template get<std::string>();
        // Takes the first method of that provider, should a user have several.
        const auto linked = std::find_if(methods.begin(), methods.end(),
                                         [&](const LinkedMethod &m) { return m.providerId == provider; });
        if (linked == methods.end())
            return sendError(response, 404, "Account not found");
        // Tested after the lookup, so a provider that isn't linked gives 404 even to a user with
        // one method. This refusal has a code and a message where sendError would write a single
        // "error" field.
        if (methods.size() == 1)
            return sendJson(response, Json{{"code", "FAILED_TO_UNLINK_LAST_ACCOUNT"},
                                           {"message", "You can't unlink your last account"}},
                            400);
        methods.erase(linked);
        sendJson(response, Json{{"status", true}});
    });

    routes.Get("/svc/api/auth/list-sessions", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        const auto user = caller(request, response, state);
        if (!user)
            return;
        auto &security = state.data<Security>();
        // The cookie tells which of the user's sessions is asking; the details stored below
        // describe this client and no other.
        const auto own = requestCookie(request, kSessionCookie);
        // A session made by signing in learns its client at its first listing.
        if (own && !security.sessionInfo.contains(*own))
            security.sessionInfo[*own] = Json{{"userAgent", request.get_header_value("User-Agent")},
                                              {"ipAddress", request.remote_addr},
                                              {"createdAt", isoAt(0)},
                                              {"updatedAt", isoAt(0)},
                                              {"expiresAt", isoAt(7 * 24 * 3600)}};
        Json out = Json::array();
        for (const auto &[token, owner] : state.data<Accounts>().sessions) {
            if (owner != *user)
                continue;
            // The three fields known for every session. One that was never minted and has not yet
            // listed its sessions itself shows these alone.
            Json session{{"id", "sess-" + token}, {"token", token}, {"userId", owner}};
            if (const auto info = security.sessionInfo.find(token); info != security.sessionInfo.end())
                for (const auto &[key, value] : info->second.items())
                    session[key] = value;
            out.push_back(std::move(session));
        }
        sendJson(response, out);
    });

    routes.Post("/svc/api/auth/revoke-session", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || !(*body)["token"].is_string())
            return sendError(response, 400, "token is required");
        auto guard = state.lock();
        const auto user = caller(request, response, state);
        if (!user)
            return;
        auto &sessions = state.data<Accounts>().sessions;
        const auto it = sessions.find((*body)["token"].template get<std::string>());
        // A token of another user is answered like an unknown one. The caller's current token is
        // accepted, which ends the session making the request.
        if (it == sessions.end() || it->second != *user)
            return sendError(response, 404, "Session not found");
        // The details go first: erasing the session invalidates `it`, whose key is needed here.
        state.data<Security>().sessionInfo.erase(it->first);
        sessions.erase(it);
        sendJson(response, Json{{"status", true}});
    });

    routes.Post("/svc/api/auth/revoke-other-sessions", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        const auto user = caller(request, response, state);
        if (!user)
            return;
        const auto own = requestCookie(request, kSessionCookie);
        auto &sessions = state.data<Accounts>().sessions;
        // No step in the loop header, because erase already returns the next entry and the erased
        // iterator can't be advanced.
        for (auto it = sessions.begin(); it != sessions.end();) {
            if (it->second == *user && it->first != *own) {
                state.data<Security>().sessionInfo.erase(it->first);
                it = sessions.erase(it);
            } else {
                ++it;
            }
        }
        sendJson(response, Json{{"status", true}});
    });

    routes.Post("/svc/api/account/email-change/(start|verify-current|request-new|confirm)",
                [&state](const auto &request, auto &response) {
                    // The pattern's one group names the step, so all four share the session check
                    // and the order check below.
                    const std::string step = request.matches[1].str();
                    // Start needs no input, so its body isn't read and may be empty or not JSON;
                    // the other steps require one that parses.
                    std::optional<Json> body = Json::object();
                    if (step != "start" && !(body = readJsonBody(request, response)))
                        return;
                    auto guard = state.lock();
                    const auto user = caller(request, response, state);
                    if (!user)
                        return;
                    auto &security = state.data<Security>();
                    auto &accounts = state.data<Accounts>();
                    // A reference into the map: changes to `flow` are stored at once, and it stays
                    // valid until the entry is erased at the end of confirm.
                    EmailFlow &flow = security.flows[*user];
                    // Gives an empty string for a missing key, a value of another type or a body
                    // that isn't an object, so the steps below need no checks of their own.
                    const auto text = [&](const char *key) {
                        return body->is_object() && (*body)[key].is_string() ? (*body)[key].template get<std::string>()
                                                                             : std::string();
                    };
                    if (step == "start") {
                        const int number = ++security.flowsStarted;
                        // Start is allowed at any stage and replaces the whole flow: old codes
                        // stop working, and the count of wrong tries returns to 0, which is the
                        // way out of a 429. Both codes are made now, though the second is asked
                        // for only at confirm.
                        flow = EmailFlow{1, codeFor(security, number, true), codeFor(security, number, false), "", 0};
                        ++security.emailsSent;
                        return sendJson(response, Json{{"status", true}});
                    }
                    // The stage each step needs: a confirm sent at stage 1 wants 3 and gets 409
                    // without counting as a wrong try.
                    const int wanted = step == "verify-current" ? 1 : step == "request-new" ? 2 : 3;
                    if (flow.stage != wanted)
                        return sendError(response, 409, "Out of order");
                    // Once the limit is passed even the right code is refused until the flow is
                    // started again.
                    if (flow.wrongTries > kCodeTries)
                        return sendError(response, 429, "Too many attempts");
                    if (step == "verify-current") {
                        if (text("otp") != flow.currentCode)
                            return wrongCode(flow, response);
                        flow.stage = 2;
                        return sendJson(response, Json{{"status", true}});
                    }
                    if (step == "request-new") {
                        const std::string email = text("email");
                        // An address needs an "@" that isn't its first character. The search comes
                        // first because front() needs a string that isn't empty. A refused address
                        // leaves the stage at 2, so another can be tried.
                        if (email.find('@') == std::string::npos || email.front() == '@')
                            return sendError(response, 400, "Invalid email");
                        if (accounts.byEmail(email))
                            return sendError(response, 409, "Email already in use");
                        flow.newEmail = email;
                        flow.stage = 3;
                        ++security.emailsSent;
                        return sendJson(response, Json{{"status", true}});
                    }
                    if (text("otp") != flow.newCode)
                        return wrongCode(flow, response);
                    for (Account &account : accounts.users)
                        if (account.id == *user) {
                            // The address is held twice, in the account's own field and in its
                            // user JSON, and the two must stay equal.
                            account.email = flow.newEmail;
                            account.user["email"] = flow.newEmail;
                            account.user["emailVerified"] = true;
                        }
                    // Copied before the erase, which destroys the entry `flow` refers to. With the
                    // entry gone, a repeated confirm finds stage 0 and gets 409.
                    const std::string email = flow.newEmail;
                    security.flows.erase(*user);
                    sendJson(response, Json{{"email", email}});
                });

    routes.Post("/__control/accounts/sessions/mint", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        auto guard = state.lock();
        auto &accounts = state.data<Accounts>();
        const std::string user = body->value("user", std::string());
        // Refuses unknown users before mint, which relies on the form of the id.
        if (!accounts.byId(user))
            return sendError(response, 404, "no such user");
        Json tokens = Json::array();
        // Tokens come back in the order of the given sessions; without any, the list is empty.
        for (const Json &info : body->value("sessions", Json::array()))
            tokens.push_back(mint(accounts, state.data<Security>(), user, info));
        sendJson(response, Json{{"tokens", tokens}});
    });

    routes.Get("/__control/accounts/email-change", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        auto &security = state.data<Security>();
        // Reads the flow by user id without a session, so a test can fetch the codes a real user
        // would get by mail. A user with no open change shows stage 0 and empty codes.
        const EmailFlow flow = security.flows[request.get_param_value("user")];
        sendJson(response, Json{{"stage", flow.stage},
                                {"currentCode", flow.currentCode},
                                {"newCode", flow.newCode},
                                {"emailsSent", security.emailsSent}});
    });

    routes.Get("/__control/accounts/methods", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        // Needs no session either, and an unknown user gives an empty list.
        sendJson(response, userAccounts(state.data<Security>(), request.get_param_value("user")));
    });
}

// Runs during static initialisation and just records the setup function. addAreaRoutes calls the
// setups sorted by this name, and since the first matching route wins, the name also sets this
// area's precedence.
const AreaRegistrar securityRegistrar("account_security", addSecurityRoutes);

} // namespace

} // namespace devsvc
