// Own lists made for a test without going through the client, so a test can start from an
// account with a given number of lists.
//   POST /__control/lists/own {"user", "count"}   appends count lists named "List 1", "List 2"...
//                                                 (numbered on from the lists the account has);
//                                                 {"total"}: how many the account has now

#include "list_store.h"
#include "registry.h"

namespace devsvc::own_lists_seed {

namespace {

constexpr int kMostAtOnce = 1000;

void addSeedRoutes(Routes &routes, State &state)
{
    routes.Post("/__control/lists/own", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || !body->contains("user") || !(*body)["user"].is_string())
            return sendError(response, 400, "user must be text");
        if (!body->contains("count") || !(*body)["count"].is_number_integer())
            return sendError(response, 400, "count must be a whole number");
        const std::string user = (*body)["user"].template get<std::string>();
        const int count = (*body)["count"].template get<int>();
        if (count < 0 || count > kMostAtOnce)
            return sendError(response, 400, "count must be 0 to 1000");
        auto guard = state.lock();
        ListStore &store = listStore(state);
        const std::size_t had = store.ownOf(user).size(); // the account's own seeding first
        for (int i = 0; i < count; ++i) {
            const std::size_t n = had + std::size_t(i) + 1;
            std::vector<std::int64_t> titles;
            for (std::size_t t = 0; t < n % 5; ++t)
                titles.push_back(std::int64_t(101 + (n + t) % 40));
            store.add(user, "List " + std::to_string(n), n % 2 ? "private" : "public", std::move(titles));
        }
        sendJson(response, Json{{"total", store.ownOf(user).size()}});
    });
}

const AreaRegistrar registrar("own-lists-seed", addSeedRoutes);

} // namespace

} // namespace devsvc::own_lists_seed
