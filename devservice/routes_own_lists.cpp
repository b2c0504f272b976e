// The signed-in viewer's own lists and which of them hold a title. Each user's lists are kept
// apart: ada has four, ben none, cleo 150 (more than the add-to-list sheet shows).
//   GET    /svc/api/lists?limit&offset            {"items", "total", "hasMore"}
//   GET    /svc/api/lists/content/<id>            {"listIds": [...]}; title 9004 answers
//                                                 [3, "7", "x", null, 7.9]
//   POST   /svc/api/lists {"name", "description"?, "visibility"}   the new list (201)
//   POST   /svc/api/lists/<id>/items {"contentId"}
//   DELETE /svc/api/lists/<id>/items/<content id>
// Own list ids start at 5001, apart from the public lists of the catalogue.

#include "accounts.h"
#include "registry.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace devsvc {

namespace {

constexpr std::int64_t kMixedIdsTitle = 9004;
constexpr int kManyLists = 150;

struct OwnList {
    std::int64_t id = 0;
    std::string name;
    std::string visibility;
    std::string description;
    std::string createdAt;
    std::vector<std::int64_t> titles;
};

struct OwnLists {
    std::map<std::string, std::vector<OwnList>> byUser;
    std::int64_t nextId = 5001;

    std::vector<OwnList> &of(const std::string &user)
    {
        auto [it, added] = byUser.try_emplace(user);
        if (added && user == "u-ada") {
            add(it->second, "Weekend picks", "public", {101, 104, 110});
            add(it->second, "Rainy days", "private", {});
            add(it->second, "Watch with Ben", "public", {104});
            add(it->second, "Favourites", "private", {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111});
        } else if (added && user == "u-cleo") {
            for (int i = 0; i < kManyLists; ++i)
                add(it->second, "List " + std::to_string(i + 1), i % 2 ? "public" : "private", {});
        }
        return it->second;
    }

    void add(std::vector<OwnList> &lists, std::string name, std::string visibility, std::vector<std::int64_t> titles)
    {
        lists.push_back(OwnList{nextId++, std::move(name), std::move(visibility), {}, "2025-03-07T10:00:00Z", std::move(titles)});
    }

    OwnList *find(const std::string &user, std::int64_t id)
    {
        for (OwnList &l : of(user))
            if (l.id == id)
                return &l;
        return nullptr;
    }
};

// A member of a request body, or null: the body is the client's and may lack any key.
const Json &member(const Json &object, const char *key)
{
    static const Json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

std::optional<std::int64_t> number(const std::string &text)
{
    std::int64_t value = 0;
    const char *end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

Json listJson(const OwnList &l, std::size_t index)
{
    Json o{{"id", l.id}, {"name", l.name}, {"itemCount", l.titles.size()}, {"visibility", l.visibility},
           {"description", l.description.empty() ? Json(nullptr) : Json(l.description)}, {"createdAt", l.createdAt}};
    // Counts and ids as text now and then: the list readers are lenient about them.
    if (index % 3 == 2)
        o["itemCount"] = std::to_string(l.titles.size());
    Json posters = Json::array();
    for (std::size_t i = 0; i < l.titles.size() && i < 4; ++i)
        posters.push_back("/poster/" + std::to_string(l.titles[i]) + ".jpg");
    o["previewPosters"] = std::move(posters);
    return o;
}

void addOwnListsRoutes(Routes &routes, State &state)
{
    routes.Get("/svc/api/lists", [&state](const auto &request, auto &response) {
        const auto limit = request.has_param("limit") ? number(request.get_param_value("limit")) : std::optional<std::int64_t>(12);
        const auto offset = request.has_param("offset") ? number(request.get_param_value("offset")) : std::optional<std::int64_t>(0);
        if (!limit || *limit < 1 || *limit > 100 || !offset || *offset < 0)
            return sendError(response, 400, "limit must be 1 to 100 and offset a whole number");
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        const auto &lists = state.data<OwnLists>().of(*user);
        Json items = Json::array();
        for (std::size_t i = std::size_t(*offset); i < lists.size() && items.size() < std::size_t(*limit); ++i)
            items.push_back(listJson(lists[i], i));
        sendJson(response, Json{{"items", std::move(items)}, {"total", lists.size()},
                                {"hasMore", std::size_t(*offset + *limit) < lists.size()}});
    });

    routes.Get("/svc/api/lists/content/([0-9]+)", [&state](const auto &request, auto &response) {
        const auto id = number(request.matches.str(1)).value_or(0);
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        if (id == kMixedIdsTitle)
            return sendJson(response, Json{{"listIds", Json::array({3, "7", "x", nullptr, 7.9})}});
        Json ids = Json::array();
        for (const OwnList &l : state.data<OwnLists>().of(*user))
            if (std::find(l.titles.begin(), l.titles.end(), id) != l.titles.end())
                ids.push_back(l.id);
        sendJson(response, Json{{"listIds", std::move(ids)}});
    });

    routes.Post("/svc/api/lists", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || !member(*body, "name").is_string() || member(*body, "name").template get<std::string>().empty())
            return sendError(response, 400, "name is required");
        const std::string visibility = member(*body, "visibility").is_string() ? member(*body, "visibility").template get<std::string>() : "private";
        if (visibility != "public" && visibility != "private")
            return sendError(response, 400, "visibility must be public or private");
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        auto &data = state.data<OwnLists>();
        auto &lists = data.of(*user);
        data.add(lists, member(*body, "name").template get<std::string>(), visibility, {});
        if (member(*body, "description").is_string())
            lists.back().description = member(*body, "description").template get<std::string>();
        sendJson(response, listJson(lists.back(), 0), 201);
    });

    routes.Post("/svc/api/lists/([0-9]+)/items", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || !member(*body, "contentId").is_number_integer())
            return sendError(response, 400, "contentId must be a number");
        const auto id = number(request.matches.str(1)).value_or(0);
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        OwnList *l = state.data<OwnLists>().find(*user, id);
        if (!l)
            return sendError(response, 404, "List not found");
        const auto content = member(*body, "contentId").template get<std::int64_t>();
        if (std::find(l->titles.begin(), l->titles.end(), content) == l->titles.end())
            l->titles.push_back(content);
        sendJson(response, Json{{"ok", true}, {"itemCount", l->titles.size()}});
    });

    routes.Delete("/svc/api/lists/([0-9]+)/items/([0-9]+)", [&state](const auto &request, auto &response) {
        const auto id = number(request.matches.str(1)).value_or(0);
        const auto content = number(request.matches.str(2)).value_or(0);
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        OwnList *l = state.data<OwnLists>().find(*user, id);
        if (!l)
            return sendError(response, 404, "List not found");
        std::erase(l->titles, content);
        sendJson(response, Json{{"ok", true}, {"itemCount", l->titles.size()}});
    });
}

const AreaRegistrar ownListsRegistrar("own-lists", addOwnListsRoutes);

} // namespace

} // namespace devsvc
