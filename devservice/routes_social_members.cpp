// Another member's hand in a circle, for tests and the demo: a reaction or a poll vote made as that
// member, as their own requests would make it.
// Controls:
//   POST /__control/social/as-member {"messageId", "userId", "emoji", "on"}        a reaction
//   POST /__control/social/as-member {"messageId", "userId", "optionIdx": n or null} a vote
//   400 for a malformed body, 404 when the message is not in one of that member's circles.

#include "http_util.h"
#include "registry.h"
#include "social_people.h"

namespace devsvc::social_members {

void addRoutes(Routes &routes, State &state)
{
    routes.Post("/__control/social/as-member", [&state](const httplib::Request &request, httplib::Response &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        const Json &message = body->contains("messageId") ? (*body)["messageId"] : Json();
        const Json &user = body->contains("userId") ? (*body)["userId"] : Json();
        if (!message.is_number_integer() || !user.is_string())
            return sendError(response, 400, "messageId and userId are required");
        auto guard = state.lock();
        std::string error;
        if (body->contains("emoji")) {
            const Json &emoji = (*body)["emoji"];
            const Json &on = body->contains("on") ? (*body)["on"] : Json(true);
            if (!emoji.is_string() || !on.is_boolean())
                return sendError(response, 400, "emoji must be text and on a boolean");
            error = social::reactAs(state, message.get<std::int64_t>(), user.get<std::string>(), emoji.get<std::string>(),
                                    on.get<bool>());
        } else if (body->contains("optionIdx")) {
            const Json &option = (*body)["optionIdx"];
            if (!option.is_null() && !option.is_number_integer())
                return sendError(response, 400, "optionIdx must be a number or null");
            error = social::voteAs(state, message.get<std::int64_t>(), user.get<std::string>(),
                                   option.is_null() ? std::nullopt : std::optional<int>(option.get<int>()));
        } else {
            return sendError(response, 400, "emoji or optionIdx is required");
        }
        if (!error.empty())
            return sendError(response, error.rfind("no such", 0) == 0 ? 404 : 400, error);
        sendJson(response, Json{{"ok", true}});
    });
}

const AreaRegistrar registrar("social-members", addRoutes);

} // namespace devsvc::social_members
