// A circle too large for the demo, made on request for measuring the chat room.
// Controls:
//   POST /__control/social/large {"messages", "members"}   {"circleId"}; ada owns it
//   400 unless both are numbers (members at least 2, messages at least 1, each at most 100,000).

#include "http_util.h"
#include "registry.h"
#include "social_people.h"

namespace devsvc::social_bench {

constexpr std::int64_t kMost = 100'000;

void addRoutes(Routes &routes, State &state)
{
    routes.Post("/__control/social/large", [&state](const httplib::Request &request, httplib::Response &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        const Json &messages = body->contains("messages") ? (*body)["messages"] : Json();
        const Json &members = body->contains("members") ? (*body)["members"] : Json();
        if (!messages.is_number_integer() || !members.is_number_integer() || members.get<std::int64_t>() < 2
            || messages.get<std::int64_t>() < 1 || members.get<std::int64_t>() > kMost
            || messages.get<std::int64_t>() > kMost)
            return sendError(response, 400, "messages (1 or more) and members (2 or more) are required");
        auto guard = state.lock();
        const std::int64_t id = social::addLargeCircle(state, int(members.get<std::int64_t>()), int(messages.get<std::int64_t>()));
        sendJson(response, Json{{"circleId", id}});
    });
}

const AreaRegistrar registrar("social-bench", addRoutes);

} // namespace devsvc::social_bench
