// The account's playback preferences, per user behind the session cookie.
//   GET /svc/api/me/playback-prefs   {"prefs": {...}} when the account has any, else {}; 401 signed out
//   PUT /svc/api/me/playback-prefs   {"subtitleLanguages": "ara,eng"}: merged into the account's prefs
// The test accounts start with: u-ada {"subtitleLanguages": "ara,eng"}, u-ben
// {"subtitleLanguages": ""}, u-cleo no prefs at all.
// Control:
//   GET /__control/playback-prefs?user=<id>   {"prefs": ...} as stored (null when none)

#include "accounts.h"
#include "registry.h"

namespace devsvc {

namespace {

struct PlaybackPrefs {
    std::map<std::string, Json> byUser = {
        {"u-ada", Json{{"subtitleLanguages", "ara,eng"}}},
        {"u-ben", Json{{"subtitleLanguages", ""}}},
    };
};

void addPlaybackPrefsRoutes(Routes &routes, State &state)
{
    routes.Get("/svc/api/me/playback-prefs", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        const auto &prefs = state.data<PlaybackPrefs>().byUser;
        const auto it = prefs.find(*user);
        sendJson(response, it == prefs.end() ? Json::object() : Json{{"prefs", it->second}});
    });

    routes.Put("/svc/api/me/playback-prefs", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object())
            return sendError(response, 400, "the body must be an object");
        if (body->contains("subtitleLanguages") && !(*body)["subtitleLanguages"].is_string())
            return sendError(response, 400, "subtitleLanguages must be a text");
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        Json &prefs = state.data<PlaybackPrefs>().byUser[*user];
        if (!prefs.is_object())
            prefs = Json::object();
        for (const auto &[key, value] : body->items())
            prefs[key] = value;
        sendJson(response, Json{{"prefs", prefs}});
    });

    routes.Get("/__control/playback-prefs", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        const std::string user = request.get_param_value("user");
        if (!state.data<Accounts>().byId(user))
            return sendError(response, 404, "no such user");
        const auto &prefs = state.data<PlaybackPrefs>().byUser;
        const auto it = prefs.find(user);
        sendJson(response, Json{{"prefs", it == prefs.end() ? Json(nullptr) : it->second}});
    });
}

const AreaRegistrar playbackPrefsRegistrar("playback-prefs", addPlaybackPrefsRoutes);

} // namespace

} // namespace devsvc
