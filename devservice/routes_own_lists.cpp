// The signed-in viewer's own lists and which of them hold a title, and the writes on any list
// its owner may make. Lists live in the run's one list store (list_store.h): ada has four own
// lists (6 to 30 titles with --demo, two public), ben none, cleo 150 (more than the add-to-list
// sheet shows).
//   GET    /svc/api/lists?limit&offset            {"items", "total", "hasMore"}
//   GET    /svc/api/lists/content/<id>            {"listIds": [...]}; title 9004 answers
//                                                 [3, "7", "x", null, 7.9]
//   POST   /svc/api/lists {"name", "description"?, "visibility"}   the new list (201)
//   PUT    /svc/api/lists/<id> {"name", "description" (text or null), "visibility"}   the list
//   DELETE /svc/api/lists/<id>
//   POST   /svc/api/lists/<id>/items {"contentId"}   409 when the title is there already
//   DELETE /svc/api/lists/<id>/items/<content id>   404 when it is not
// The writes are the owner's: another user's public list answers 403, a private one 404.
// Own list ids start at 5001, after the public lists of the catalogue.

#include "accounts.h"
#include "catalogue_fixtures.h"
#include "list_store.h"
#include "registry.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace devsvc {

namespace {

// Serves the signed-in user's lists and the changes to them from one ListStore held in the shared
// state. A request passes its checks on the input, then takes the state lock, then needs a session
// user; a change to an existing list also goes through writableList, which settles ownership.
// listStore fills the store on first use with a copy of the catalogue's lists and ada's own, while
// ownOf creates another account's starting lists when first asked for them. The pointers and
// references these hand out lead into the store, so they are for use under the lock and before the
// next add or erase.
constexpr std::int64_t kMixedIdsTitle = 9004;
// More than the 100 lists one page may carry, so reading all of them takes at least two requests.
constexpr int kManyLists = 150;
// Every list made by add gets this same time, so replies don't depend on when the service runs.
constexpr char kOwnListCreated[] = "2025-03-07T10:00:00Z";

// An id that belongs to no test account serves as its own handle, whereas ownNameOf gives an empty
// name for it.
std::string ownHandleOf(const std::string &user)
{
    for (const TestAccount &a : kTestAccounts)
        if (user == a.id)
            return a.username;
    return user;
}

std::string ownNameOf(const std::string &user)
{
    for (const TestAccount &a : kTestAccounts)
        if (user == a.id)
            return a.name;
    return {};
}

// Trims spaces and tabs at both ends and lowers the case, so " Ada " becomes "ada". Text of blanks
// alone gives an empty handle; the early return also keeps npos out of substr.
std::string foldedHandle(const std::string &handle)
{
    const auto first = handle.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    std::string out = handle.substr(first, handle.find_last_not_of(" \t") - first + 1);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// A member of a request body, or null: the body is the client's and may lack any key.
const Json &ownMember(const Json &object, const char *key)
{
    // Static, because the function returns a reference and callers keep it. A reference into the
    // object itself lasts only as long as the request body it came from.
    static const Json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// Accepts a whole decimal number and nothing else: "12a", " 12", "+12", empty text and values
// beyond 64 bits give nullopt. A minus sign is read, so callers check the range themselves.
std::optional<std::int64_t> ownNumber(const std::string &text)
{
    std::int64_t value = 0;
    const char *end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

// Empty text counts as blank too, since there is no other character to find.
bool blankText(const std::string &text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The index is the list's place among all the user's lists, not on the page, so a list keeps its
// form whatever the offset. Writes pass 0, which selects the plain forms and never uses the
// origin; that is why they can pass an empty one.
Json ownListJson(const catalogue::PublicList &l, std::size_t index, const std::string &origin)
{
    // An empty description is sent as null, so a cleared description and one never set look alike
    // to the client.
    Json o{{"id", l.id}, {"name", l.name}, {"itemCount", l.titles.size()}, {"visibility", l.visibility},
           {"description", l.description.empty() ? Json(nullptr) : Json(l.description)}, {"createdAt", l.createdAt}};
    // Present only once the list has been changed by PUT.
    if (!l.updatedAt.empty())
        o["updatedAt"] = l.updatedAt;
    // Counts and ids as text now and then: the list readers are lenient about them.
    if (index % 3 == 2)
        o["itemCount"] = std::to_string(l.titles.size());
    // Poster keys for the most part, a whole address for the first of every other list.
    Json posters = Json::array();
    // Shows the first four titles at most. For the list at index 1 the first entry is an address
    // ending in "/poster/101.jpg" when its first title is 101, and the others are bare ids.
    for (std::size_t i = 0; i < l.titles.size() && i < 4; ++i)
        posters.push_back(i == 0 && index % 2 == 1 ? origin + "/poster/" + std::to_string(l.titles[i]) + ".jpg"
                                                   : std::to_string(l.titles[i]));
    o["previewPosters"] = std::move(posters);
    return o;
}

// The list a write names, when the user may change it; otherwise the refusal is sent.
catalogue::PublicList *writableList(State &state, const std::string &user, const std::string &idText,
                                    httplib::Response &response)
{
    // The routes admit digits only, so the fallback to 0 is for a number too long for 64 bits,
    // which then goes through the same lookup.
    catalogue::PublicList *l = listStore(state).find(ownNumber(idText).value_or(0));
    // The owner is an optional, and an empty one never equals a user, so a list by an author
    // without an account can't be changed by anyone.
    if (l && listOwnerAccount(*l) == user)
        return l;
    // Another user's private list gets the same 404 as a missing one, so the answer doesn't reveal
    // that it exists.
    if (l && l->visibility != "private")
        sendError(response, 403, "Only the list's owner can change it");
    else
        sendError(response, 404, "List not found");
    // The response is already filled in here, so the caller must return without writing another.
    return nullptr;
}

void addOwnListsRoutes(Routes &routes, State &state)
{
    routes.Get("/svc/api/lists", [&state](const auto &request, auto &response) {
        // A missing parameter takes its default, but one that is present and unreadable becomes
        // nullopt and is answered with 400.
        const auto limit = request.has_param("limit") ? ownNumber(request.get_param_value("limit")) : std::optional<std::int64_t>(12);
        const auto offset = request.has_param("offset") ? ownNumber(request.get_param_value("offset")) : std::optional<std::int64_t>(0);
        if (!limit || *limit < 1 || *limit > 100 || !offset || *offset < 0)
            return sendError(response, 400, "limit must be 1 to 100 and offset a whole number");
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        // For an account not asked about before, this call also creates its starting lists.
        const auto lists = listStore(state).ownOf(*user);
        const std::string origin = "http://" + request.get_header_value("Host");
        Json items = Json::array();
        // An offset past the end simply gives an empty page.
        for (std::size_t i = std::size_t(*offset); i < lists.size() && items.size() < std::size_t(*limit); ++i)
            items.push_back(ownListJson(*lists[i], i, origin));
        // For cleo's 150 lists with a limit of 100, offset 0 gives 100 < 150, so more follow;
        // offset 100 gives 200 < 150, so the page is the last.
        sendJson(response, Json{{"items", std::move(items)}, {"total", lists.size()},
                                {"hasMore", std::size_t(*offset + *limit) < lists.size()}});
    });

    routes.Get("/svc/api/lists/content/([0-9]+)", [&state](const auto &request, auto &response) {
        const auto id = ownNumber(request.matches.str(1)).value_or(0);
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        // The fixed answer comes before the store is consulted, so each signed-in user gets it
        // whatever their lists hold.
        if (id == kMixedIdsTitle)
            return sendJson(response, Json{{"listIds", Json::array({3, "7", "x", nullptr, 7.9})}});
        Json ids = Json::array();
        // Goes through ownOf, so lists by other owners that hold the title are left out.
        for (const catalogue::PublicList *l : listStore(state).ownOf(*user))
            if (std::find(l->titles.begin(), l->titles.end(), id) != l->titles.end())
                ids.push_back(l->id);
        sendJson(response, Json{{"listIds", std::move(ids)}});
    });

    routes.Post("/svc/api/lists", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || !ownMember(*body, "name").is_string() || blankText(ownMember(*body, "name").template get<std::string>()))
            return sendError(response, 400, "name is required");
        // A missing visibility, or one that isn't text, makes the list private; only a text with
        // another word is refused.
        const std::string visibility = ownMember(*body, "visibility").is_string() ? ownMember(*body, "visibility").template get<std::string>() : "private";
        if (visibility != "public" && visibility != "private")
            return sendError(response, 400, "visibility must be public or private");
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        // The reference leads into the store, and the description is set through it before
        // anything else is added. A description that isn't text is ignored.
        auto &made = listStore(state).add(*user, ownMember(*body, "name").template get<std::string>(), visibility, {});
        if (ownMember(*body, "description").is_string())
            made.description = ownMember(*body, "description").template get<std::string>();
        sendJson(response, ownListJson(made, 0, {}), 201);
    });

    routes.Put("/svc/api/lists/([0-9]+)", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        // These point into the body, or to the shared null when the key is missing or the body is
        // no object. An array as body therefore fails the name check.
        const Json &name = ownMember(*body, "name");
        const Json &description = ownMember(*body, "description");
        const Json &visibility = ownMember(*body, "visibility");
        if (!name.is_string() || blankText(name.template get<std::string>()))
            return sendError(response, 400, "Give the list a name.");
        // A missing description reads as null and passes, and it then clears the stored text: PUT
        // replaces the description, it doesn't keep the old one.
        if (!description.is_null() && !description.is_string())
            return sendError(response, 400, "description must be a text or null");
        if (!visibility.is_string())
            return sendError(response, 400, "visibility must be a text");
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        catalogue::PublicList *l = writableList(state, *user, request.matches.str(1), response);
        if (!l)
            return;
        l->name = name.template get<std::string>();
        l->description = description.is_string() ? description.template get<std::string>() : std::string();
        l->visibility = visibility.template get<std::string>();
        // A fixed time after kOwnListCreated, so an edited list reads as newer and replies stay
        // repeatable.
        l->updatedAt = "2025-06-01T12:00:00Z";
        sendJson(response, ownListJson(*l, 0, {}));
    });

    routes.Delete("/svc/api/lists/([0-9]+)", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        catalogue::PublicList *l = writableList(state, *user, request.matches.str(1), response);
        if (!l)
            return;
        // The id is passed by value, so it outlives the list it is read from. The pointer must not
        // be used after this.
        listStore(state).erase(l->id);
        sendJson(response, Json{{"ok", true}});
    });

    routes.Post("/svc/api/lists/([0-9]+)/items", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        // The number must be a JSON integer: "101" as text and 101.0 are both refused.
        if (!body->is_object() || !ownMember(*body, "contentId").is_number_integer())
            return sendError(response, 400, "contentId must be a number");
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        catalogue::PublicList *l = writableList(state, *user, request.matches.str(1), response);
        if (!l)
            return;
        const auto content = ownMember(*body, "contentId").template get<std::int64_t>();
        // Keeps a title from entering a list twice by this route; item counts and the removal
        // below build on that.
        if (std::find(l->titles.begin(), l->titles.end(), content) != l->titles.end())
            return sendError(response, 409, "That title is already in this list");
        // Added at the end, so a list keeps the order of adding and the preview shows its oldest
        // four.
        l->titles.push_back(content);
        sendJson(response, Json{{"ok", true}, {"itemCount", l->titles.size()}});
    });

    routes.Delete("/svc/api/lists/([0-9]+)/items/([0-9]+)", [&state](const auto &request, auto &response) {
        const auto content = ownNumber(request.matches.str(2)).value_or(0);
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        catalogue::PublicList *l = writableList(state, *user, request.matches.str(1), response);
        if (!l)
            return;
        // Checked first because std::erase does nothing when the value is missing, and the client
        // would be told of a removal that never took place.
        if (std::find(l->titles.begin(), l->titles.end(), content) == l->titles.end())
            return sendError(response, 404, "That title is not in this list");
        std::erase(l->titles, content);
        sendJson(response, Json{{"ok", true}, {"itemCount", l->titles.size()}});
    });
}

const AreaRegistrar ownListsRegistrar("own-lists", addOwnListsRoutes);

} // namespace

// Searches the catalogue's lists and the users' lists alike, and does not create an account's
// starting lists; ownOf does that.
catalogue::PublicList *ListStore::find(std::int64_t id)
{
    for (catalogue::PublicList &l : lists)
        if (l.id == id)
            return &l;
    return nullptr;
}

// Creates the account's starting lists on its first call and returns the lists in the order they
// were made. Pointers are collected only after that step, because adding lists can move the ones
// already stored.
std::vector<catalogue::PublicList *> ListStore::ownOf(const std::string &user)
{
    if (std::find(seededUsers.begin(), seededUsers.end(), user) == seededUsers.end()) {
        // Noted before anything is added, and never removed, so a user who deletes all their lists
        // doesn't get them back on the next read.
        seededUsers.push_back(user);
        if (user == "u-ada" && demo) {
            add(user, "Weekend picks", "public", {101, 104, 110, 112, 115, 118, 120, 123});
            add(user, "Rainy days", "private", {102, 105, 107, 109, 111, 113});
            add(user, "Watch with Ben", "public", {});
            // Relies on add placing the new list last. Steps of three from 104 give 14 titles,
            // ending at 104 + 13 * 3 = 143.
            for (std::int64_t id = 104; lists.back().titles.size() < 14; id += 3)
                lists.back().titles.push_back(id);
            add(user, "Favourites", "private", {});
            // Thirty titles in a row, 101 to 130.
            for (std::int64_t id = 101; lists.back().titles.size() < 30; ++id)
                lists.back().titles.push_back(id);
        } else if (user == "u-ada") {
            // The test sizes are 3, 0, 1 and 11, which cover an empty list and one with more
            // titles than the four previews.
            add(user, "Weekend picks", "public", {101, 104, 110});
            add(user, "Rainy days", "private", {});
            add(user, "Watch with Ben", "public", {104});
            add(user, "Favourites", "private", {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111});
        }
        // ada's public lists were voted and saved on before the run: they stand high in the index.
        if (user == "u-ada")
            for (catalogue::PublicList &l : lists)
                if (l.ownerUserId == user && l.visibility == "public" && l.id >= kFirstOwnListId) {
                    l.score = l.id % 2 ? 380 : 360;
                    l.saves = 42;
                }
        if (user == "u-cleo") {
            // Visibility alternates from private "List 1" to public "List 2", giving 75 of each,
            // and all of them are empty.
            for (int i = 0; i < kManyLists; ++i)
                add(user, "List " + std::to_string(i + 1), i % 2 ? "public" : "private", {});
        }
    }
    std::vector<catalogue::PublicList *> out;
    // The id bound leaves out lists copied from the catalogue, even one whose owner handle matches
    // this account.
    for (catalogue::PublicList &l : lists)
        if (l.id >= kFirstOwnListId && l.ownerUserId == user)
            out.push_back(&l);
    return out;
}

catalogue::PublicList &ListStore::add(const std::string &user, std::string name, std::string visibility,
                                      std::vector<std::int64_t> titles)
{
    catalogue::PublicList l;
    // Ids only go up, so that of an erased list is not given out again.
    l.id = nextId++;
    l.name = std::move(name);
    l.owner = ownHandleOf(user);
    l.ownerName = ownNameOf(user);
    l.visibility = std::move(visibility);
    l.ownerUserId = user;
    l.createdAt = kOwnListCreated;
    l.titles = std::move(titles);
    // The list is moved into the store, so the reference returned is to the stored one; a later
    // add may invalidate it.
    lists.push_back(std::move(l));
    return lists.back();
}

void ListStore::erase(std::int64_t id)
{
    // An unknown id removes nothing.
    std::erase_if(lists, [id](const catalogue::PublicList &l) { return l.id == id; });
}

ListStore &listStore(State &state)
{
    ListStore &store = state.data<ListStore>();
    // Both conditions together mean a store not yet filled. Seeding ada moves nextId on, so a
    // store emptied later by deletions isn't filled a second time.
    if (store.lists.empty() && store.nextId == kFirstOwnListId) {
        // A copy, so renames, edits and deletions leave the catalogue's own lists as they were.
        store.lists = catalogue::Catalogue::get().lists;
        // Must be set before ownOf runs, which reads it to choose between ada's demo lists and her
        // test lists.
        store.demo = state.options().demo;
        // ada's own public lists show in the public index from the start.
        store.ownOf("u-ada");
    }
    return store;
}

std::optional<std::string> listOwnerAccount(const catalogue::PublicList &list)
{
    // An owner id recorded by add settles the matter. Catalogue lists without one are matched by
    // handle, ignoring case and outer blanks, which works for account usernames written in lower
    // case.
    if (!list.ownerUserId.empty())
        return list.ownerUserId;
    const std::string handle = foldedHandle(list.owner);
    for (const TestAccount &a : kTestAccounts)
        if (handle == a.username)
            return std::string(a.id);
    // No test account goes by that handle, so writableList treats the list as nobody's to change.
    return std::nullopt;
}

} // namespace devsvc
