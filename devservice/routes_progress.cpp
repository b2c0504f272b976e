// The viewer's watch progress, per user behind the session cookie.
//   GET    /svc/api/watch-progress        {"items": [...]}, newest first
//   POST   /svc/api/watch-progress        one progress record; replaces the title's record
//   DELETE /svc/api/watch-progress/<id>   removes the title's record
// Control:
//   GET  /__control/progress?user=<id>    that user's records as stored
//   POST /__control/progress/seed         {"user", "items": [...]}: records with their own
//                                         "updatedAt", put before any other

#include "accounts.h"
#include "registry.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace devsvc {

namespace {

// Keeps watch progress in memory as one list of JSON records per user and serves it over HTTP. The
// viewer routes take the user from the session, while the control routes take an explicit user id
// and check it against Accounts. A posted body passes through readRecord, which builds a clean
// record, then gets its time from nowIso and goes to the front through putFirst. Position in the
// list is the order; nothing sorts by "updatedAt". Handlers hold the state lock while they look up
// the user and touch the lists.
struct Progress {
    // Per user, newest first; each record carries its "updatedAt" as ISO 8601 text.
    std::map<std::string, std::vector<Json>> items;
};

// UTC time with milliseconds, built from one clock reading so that the seconds and the fraction
// belong together: 1700000000123 ms splits into 1700000000 s and 123, giving
// 2023-11-14T22:13:20.123Z.
std::string nowIso()
{
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = ms / 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(ms % 1000));
    return text;
}

// Goes by the JSON type and not the value, so 12 passes while 12.0 and "12" do not.
bool wholeNumber(const Json &value)
{
    return value.is_number_integer();
}

bool textOrNull(const Json &value)
{
    return value.is_null() || value.is_string();
}

// The fields the service keeps of a POST; nothing else of the body is stored.
std::optional<Json> readRecord(const Json &body, std::string &error)
{
    // Must come first: value() further down throws on anything that is not an object.
    if (!body.is_object()) {
        error = "the body must be an object";
        return std::nullopt;
    }
    for (const char *key : {"contentId", "position", "duration"}) {
        // contains() has to run before the lookup, because operator[] on a const object requires
        // the key to exist.
        if (!body.contains(key) || !wholeNumber(body[key])) {
            error = std::string(key) + " must be a whole number";
            return std::nullopt;
        }
    }
    if (body["contentId"].get<std::int64_t>() <= 0) {
        error = "contentId must be positive";
        return std::nullopt;
    }
    // A missing key and an explicit null both end up as null in the stored record. The payload
    // differs: left out it becomes {}, but an explicit null fails the object check below.
    const Json seasonKey = body.value("seasonKey", Json());
    const Json episodeIndex = body.value("episodeIndex", Json());
    const Json episodeLabel = body.value("episodeLabel", Json());
    const Json payload = body.value("payload", Json::object());
    if (!textOrNull(seasonKey) || !textOrNull(episodeLabel) || !(episodeIndex.is_null() || wholeNumber(episodeIndex))
        || !payload.is_object()) {
        error = "a field has the wrong kind";
        return std::nullopt;
    }
    return Json{{"contentId", body["contentId"]},
                {"position", body["position"]},
                {"duration", body["duration"]},
                {"seasonKey", seasonKey},
                {"episodeIndex", episodeIndex},
                {"episodeLabel", episodeLabel},
                {"payload", payload}};
}

// Seeded items may be of any shape.
bool isTitle(const Json &item, const Json &id)
{
    // The object check lets seeded strings or numbers in the list simply not match. The comparison
    // respects kind, so a seeded contentId of "5" is not title 5.
    return item.is_object() && item.contains("contentId") && item.at("contentId") == id;
}

// Moves a title to the front with its new record. With titles 7, 5, 3 stored, a record for 5
// leaves 5, 7, 3. Erasing before inserting keeps the new record from being removed with the old
// ones.
void putFirst(std::vector<Json> &items, Json record)
{
    const Json id = record["contentId"];
    std::erase_if(items, [&](const Json &item) { return isTitle(item, id); });
    items.insert(items.begin(), std::move(record));
}

void addProgressRoutes(Routes &routes, State &state)
{
    routes.Get("/svc/api/watch-progress", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        Json items = Json::array();
        // operator[] creates an empty list for a user without progress, so the answer is then an
        // empty array and not an error.
        for (const Json &item : state.data<Progress>().items[*user])
            items.push_back(item);
        sendJson(response, Json{{"items", std::move(items)}});
    });

    routes.Post("/svc/api/watch-progress", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        std::string error;
        // Validation needs no shared state and runs before the lock, so a bad body gets 400 even
        // when the caller is signed out.
        auto record = readRecord(*body, error);
        if (!record)
            return sendError(response, 400, error);
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        (*record)["updatedAt"] = nowIso();
        // The time is the server's: readRecord has already dropped any "updatedAt" the client
        // sent.
        putFirst(state.data<Progress>().items[*user], std::move(*record));
        sendJson(response, Json{{"ok", true}});
    });

    routes.Delete("/svc/api/watch-progress/([0-9]+)", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        const Json id = std::stoll(request.matches[1].str());
        auto &items = state.data<Progress>().items[*user];
        // The size before and after tells whether anything went. Deleting an unknown title still
        // answers ok, with "removed" false; seeded duplicates of a title all go at once.
        const auto before = items.size();
        std::erase_if(items, [&](const Json &item) { return isTitle(item, id); });
        sendJson(response, Json{{"ok", true}, {"removed", before != items.size()}});
    });

    routes.Get("/__control/progress", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        const std::string user = request.get_param_value("user");
        // Checked before the list is looked up, so an unknown id leaves no empty entry behind.
        if (!state.data<Accounts>().byId(user))
            return sendError(response, 404, "no such user");
        Json items = Json::array();
        for (const Json &item : state.data<Progress>().items[user])
            items.push_back(item);
        sendJson(response, Json{{"items", std::move(items)}});
    });

    // Seeded items are stored as given (also malformed ones: the client must cope).
    routes.Post("/__control/progress/seed", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || !(*body)["user"].is_string() || !(*body)["items"].is_array())
            return sendError(response, 400, "user and items are required");
        auto guard = state.lock();
        const std::string user = (*body)["user"].template get<std::string>();
        if (!state.data<Accounts>().byId(user))
            return sendError(response, 404, "no such user");
        auto &items = state.data<Progress>().items[user];
        const Json &seeded = (*body)["items"];
        // Keeps the given order and does not replace records of the same title, so duplicates can
        // exist until a POST or DELETE for that title clears them.
        items.insert(items.begin(), seeded.begin(), seeded.end());
        sendJson(response, Json{{"ok", true}});
    });
}

// Constructed during static initialisation, which hands the route function to the registrar
// without a call from elsewhere in these routes.
const AreaRegistrar progressRegistrar("progress", addProgressRoutes);

} // namespace

} // namespace devsvc
