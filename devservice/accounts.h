#pragma once

#include "http_util.h"
#include "state.h"
#include "test_accounts.h"

#include <httplib.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace devsvc {

// The session cookie that sign-in sets and every per-user route reads.
inline constexpr char kSessionCookie[] = "quintaro.session_token";

struct Account {
    std::string id;
    std::string email;
    std::string password; // test fixture only
    Json user;            // the user object of the session answer
};

// The test accounts, their open sessions and their marks. Each user's data is kept apart: a
// route finds the user through the session cookie and touches nothing else.
struct Accounts {
    Accounts();

    std::vector<Account> users;
    std::map<std::string, std::string> sessions; // token -> user id
    std::uint64_t nextSession = 1;
    // Per user: "watchlist", "watched", "liked" -> title ids, in the order they were marked.
    std::map<std::string, std::map<std::string, std::vector<std::int64_t>>> marks;

    const Account *byId(const std::string &id) const;
    const Account *byEmail(const std::string &email) const;
};

// The user id behind the request's session cookie, or none. Call with the state lock held.
std::optional<std::string> sessionUser(const httplib::Request &request, State &state);

// The value of one cookie of the request, or none.
std::optional<std::string> requestCookie(const httplib::Request &request, const std::string &name);

} // namespace devsvc
