// Google sign-in through the browser, as the service's site plays it.
//   GET /svc/api/auth-helper/mobile-callback?probe=1   302 to "kvora://auth-callback?probe=1": the
//                                                      browser road is offered
//   GET /svc/api/auth-helper/mobile-callback           400 without a session to hand over
//   GET /svc/api/auth-helper/desktop-google-start?return=<address>
//       "Google" signs the next user in and the answer redirects (302) to the return address,
//       kept whole (path included), with "name" and "value" (a new session of that user), or
//       with "error". Only a loopback address at one of the desktop ports is a return address.
// Control:
//   POST /__control/auth-helper/google {"user", "error", "name", "value"}: how the next starts
//        end: the user signed in (default "u-ada"), or an error text to return instead, or the
//        cookie name or value to hand back in place of the real ones. Kept until reset.
//   POST /__control/auth-helper/ports {"ports": [..]}: the loopback ports accepted as a return
//        address from now on (default 43110 to 43112), so a test's listener can take free ports.

#include "accounts.h"
#include "registry.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

namespace devsvc {

namespace {

constexpr char kCallbackScheme[] = "kvora";

struct GoogleRoad {
    std::string user = "u-ada";
    std::optional<std::string> error;
    std::optional<std::string> name;
    std::optional<std::string> value;
    std::uint64_t nextSession = 1;
    std::vector<int> ports{43110, 43111, 43112};
};

// The desktop client's loopback listener: http, 127.0.0.1 or localhost, one of its ports.
bool isDesktopReturn(const std::string &address, const std::vector<int> &ports)
{
    static const std::regex pattern(R"(^http://(127\.0\.0\.1|localhost):([0-9]{1,5})(/[^?#]*)?$)");
    std::smatch match;
    if (!std::regex_match(address, match, pattern))
        return false;
    return std::find(ports.begin(), ports.end(), std::stoi(match[2].str())) != ports.end();
}

std::optional<std::string> textField(const Json &body, const char *key)
{
    if (body.contains(key) && body[key].is_string())
        return body[key].get<std::string>();
    return std::nullopt;
}

void addAuthHelperRoutes(Routes &routes, State &state)
{
    routes.Get("/svc/api/auth-helper/mobile-callback", [](const auto &request, auto &response) {
        if (request.get_param_value("probe") == "1") {
            response.status = 302;
            response.set_header("Location", std::string(kCallbackScheme) + "://auth-callback?probe=1");
            return;
        }
        sendError(response, 400, "no session to hand over");
    });

    routes.Get("/svc/api/auth-helper/desktop-google-start", [&state](const auto &request, auto &response) {
        const std::string returnAddress = request.get_param_value("return");
        auto guard = state.lock();
        auto &road = state.data<GoogleRoad>();
        if (!isDesktopReturn(returnAddress, road.ports))
            return sendError(response, 400, "return address not allowed");

        std::string query;
        if (road.error) {
            query = "error=" + percentEncoded(*road.error);
        } else {
            auto &accounts = state.data<Accounts>();
            if (!accounts.byId(road.user))
                return sendError(response, 500, "no such user");
            std::ostringstream token;
            token << "g" << std::hex << road.nextSession++ << "x" << std::hash<std::string>{}(road.user) % 0xffffff;
            accounts.sessions[token.str()] = road.user;
            query = "name=" + percentEncoded(road.name.value_or(kSessionCookie))
                + "&value=" + percentEncoded(road.value.value_or(token.str()));
        }
        response.status = 302;
        response.set_header("Location", returnAddress + "?" + query);
    });

    routes.Post("/__control/auth-helper/google", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object())
            return sendError(response, 400, "an object is required");
        auto guard = state.lock();
        auto &road = state.data<GoogleRoad>();
        if (const auto user = textField(*body, "user"))
            road.user = *user;
        road.error = textField(*body, "error");
        road.name = textField(*body, "name");
        road.value = textField(*body, "value");
        sendJson(response, Json{{"ok", true}});
    });

    routes.Post("/__control/auth-helper/ports", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || !body->contains("ports") || !(*body)["ports"].is_array())
            return sendError(response, 400, "a list of ports is required");
        std::vector<int> ports;
        for (const Json &port : (*body)["ports"]) {
            if (!port.is_number_integer() || port.get<int>() < 1 || port.get<int>() > 65535)
                return sendError(response, 400, "ports are whole numbers from 1 to 65535");
            ports.push_back(port.get<int>());
        }
        auto guard = state.lock();
        state.data<GoogleRoad>().ports = std::move(ports);
        sendJson(response, Json{{"ok", true}});
    });
}

const AreaRegistrar authHelperRegistrar("auth-helper", addAuthHelperRoutes);

} // namespace

} // namespace devsvc
