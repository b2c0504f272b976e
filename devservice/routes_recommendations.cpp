// The signed-in viewer's recommendations, behind the session cookie.
//   GET /svc/api/me/recommendations   {"eligible", "tier", "progress", "shelves": [{"key", "label",
//                                     "reason", "items"}]}; 401 signed out
// By default two shelves: "fresh" (with a reason) and one keyed "" whose label is written like
// markup; tests script the other shapes (a blank reason, no shelves with progress, shelves that
// are not a list, a 500) through the stand-in's scripted answers.

#include "accounts.h"
#include "catalogue_fixtures.h"
#include "registry.h"

namespace devsvc {

namespace {

using catalogue::Catalogue;

Json shelfItems(const std::string &origin, std::size_t from, std::size_t count)
{
    const Catalogue &c = Catalogue::get();
    Json items = Json::array();
    for (std::size_t i = from; i < from + count && i < c.titles.size(); ++i)
        items.push_back(catalogue::titleRow(c.titles[i], origin));
    return items;
}

void addRecommendationsRoutes(Routes &routes, State &state)
{
    const bool tls = state.options().tls;
    routes.Get("/svc/api/me/recommendations", [&state, tls](const auto &request, auto &response) {
        const std::string origin = catalogue::imageOrigin(request, tls);
        auto guard = state.lock();
        if (!sessionUser(request, state))
            return sendError(response, 401, "Unauthorized");
        Json shelves = Json::array();
        shelves.push_back({{"key", "fresh"},
                           {"label", "Fresh Picks"},
                           {"reason", "Picked from the directors you keep coming back to."},
                           {"items", shelfItems(origin, 10, 12)}});
        shelves.push_back({{"key", ""},
                           {"label", "<b>Because</b> you watched"},
                           {"reason", nullptr},
                           {"items", shelfItems(origin, 40, 9)}});
        sendJson(response, Json{{"eligible", true},
                                {"tier", "full"},
                                {"progress", {{"watched", 14}, {"watchedNeeded", 10}, {"rated", 6}, {"ratedNeeded", 5}}},
                                {"shelves", shelves}});
    });
}

const AreaRegistrar recommendationsRegistrar("recommendations", addRecommendationsRoutes);

} // namespace

} // namespace devsvc
