/*
 * Translates the JSON requests of the control paths into calls on Control and State. The handlers
 * that take a body parse it, check the path and optional method through one shared helper, and act
 * only once everything has passed. A failed check therefore leaves scripts and holds as they were.
 */
#include "control_routes.h"

#include <stdexcept>

namespace devsvc {

namespace {

Json ok()
{
    return Json{{"ok", true}};
}

// The {"path", "method"?} that script, hold and release share; none after a 400.
std::optional<std::pair<std::string, std::string>> target(const Json &body,
                                                          httplib::Response &response)
{
    // The order matters: the object test comes before the key lookups, and the presence test
    // before body["path"], because reading a missing key of a const Json is undefined.
    if (!body.is_object() || !body.contains("path") || !body["path"].is_string()
        || !body["path"].get_ref<const std::string &>().starts_with("/")) {
        sendError(response, 400, "path must be text beginning with /");
        return std::nullopt;
    }
    // Stays empty when the body names no method, which is the key for any method.
    std::string method;
    if (body.contains("method")) {
        if (!body["method"].is_string()) {
            sendError(response, 400, "method must be text");
            return std::nullopt;
        }
        method = body["method"].get<std::string>();
    }
    return std::pair(method, body["path"].get<std::string>());
}

} // namespace

// The handlers keep references to control and state, so both must outlive the routes.
void addControlRoutes(Routes &routes, Control &control, State &state)
{
    routes.Post("/__control/script", [&control](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        const auto key = target(*body, response);
        if (!key)
            return;
        // An empty list is accepted and clears the script of that key.
        if (!body->contains("answers") || !(*body)["answers"].is_array())
            return sendError(response, 400, "answers must be a list");
        // The whole list is parsed before control is touched, so one bad answer rejects the
        // request and the earlier script stays in force.
        std::deque<ScriptedAnswer> answers;
        try {
            for (const Json &answer : (*body)["answers"])
                answers.push_back(ScriptedAnswer::fromJson(answer));
        } catch (const std::invalid_argument &e) {
            return sendError(response, 400, e.what());
        }
        control.script(key->first, key->second, std::move(answers));
        sendJson(response, ok());
    });

    routes.Post("/__control/hold", [&control](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (const auto key = target(*body, response)) {
            control.hold(key->first, key->second);
            sendJson(response, ok());
        }
    });

    routes.Post("/__control/release", [&control](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (const auto key = target(*body, response)) {
            // Matches the exact key: a hold set for "GET" is not ended by a release without a
            // method. With no such hold the answer is still ok, with released 0.
            const int released = control.release(key->first, key->second);
            sendJson(response, Json{{"ok", true}, {"released", released}});
        }
    });

    routes.Get("/__control/log", [&control](const auto &request, auto &response) {
        std::optional<std::string> exactPath;
        // Presence decides, not content: "?path=" asks for an exact empty path. With neither
        // parameter the prefix is empty and every entry matches.
        if (request.has_param("path"))
            exactPath = request.get_param_value("path");
        sendJson(response, control.log(request.get_param_value("prefix"), exactPath));
    });

    routes.Post("/__control/reset", [&control, &state](const auto &, auto &response) {
        control.reset();
        state.reset();
        sendJson(response, ok());
    });
}

} // namespace devsvc
