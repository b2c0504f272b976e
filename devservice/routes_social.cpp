// Circles, direct chats, people and the friends' activity. Every route needs a session (401
// otherwise); a circle or a message the caller is not in answers 404. Pages hold 30 messages.
//   GET    /svc/api/social/circles                       {"items": [inbox rows]}
//   POST   /svc/api/social/circles {"name"}              {"circle": {"id", ...}}
//   GET    /svc/api/social/circles/<id>                  detail with "members"
//   PATCH  /svc/api/social/circles/<id> {"name"}         the owner only (403)
//   GET    /svc/api/social/circles/<id>/messages?before  {"items" oldest first, "hasMore", "seenBy"}
//   POST   /svc/api/social/circles/<id>/messages         {"body", "replyToId"?} | {"refType", "refId",
//          "watch"?} | {"poll": {"question", "options"}}
//   POST   /svc/api/social/circles/<id>/read | /leave
//   POST   /svc/api/social/circles/<id>/members {"userId"}  people who follow the caller only (403)
//   DELETE /svc/api/social/circles/<id>/members/<userId>   the owner only
//   PATCH  /svc/api/social/messages/<id> {"body"}        own messages only; {"editedAt"}
//   DELETE /svc/api/social/messages/<id>                 own messages, or the circle's owner
//   POST   /svc/api/social/messages/<id>/react {"emoji", "on"}
//   POST   /svc/api/social/messages/<id>/poll-vote {"optionIdx": n or null}
//   POST   /svc/api/social/dm/<userId>                   {"circleId"}
//   GET    /svc/api/social/search-users?q                {"items": [users]}
//   GET    /svc/api/social/activity                      {"items": [40 items over two weeks]}
//   GET    /svc/api/social/unread                        {"unread": n}
//   POST   /svc/api/social/follow/<userId>               yourself: 400
//   GET    /social/beacon.png                            what a rendered <img> in a message would fetch
// Controls:
//   GET  /__control/social/examples                      ids of the circles and people below
//   POST /__control/social/post {"circleId", "userId", "body"?, "kind"?}   a message as a member
//   POST /__control/social/seed {"circleId", "count", "userId"?}          N text messages
//   POST /__control/social/clock {"nowMs": n or null}    the time new messages and ages use
//   GET  /__control/social/state?circleId                {"unread": {user: n}, "members": [...]}

#include "accounts.h"
#include "catalogue_fixtures.h"
#include "registry.h"
#include "social_people.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <map>
#include <set>

namespace devsvc::social {

// The messages route cuts its pages to this size from the newest end of what matches, so hasMore
// is true exactly when more than 30 messages matched.
constexpr std::size_t kPage = 30;
// The int64 type matters for the sums built on it: 60 * 24 * kHourMs is 5,184,000,000 ms, which
// does not fit in 32 bits.
constexpr std::int64_t kHourMs = 3600 * 1000;

struct Person {
    std::string id;
    std::string name;
    std::string handle;
    bool useDisplayKey = true; // "displayUsername", else "username"
    int face = 0;              // 0: no picture
    bool premium = false;
};

// votes holds one entry per user, so a second vote replaces the first. The stored number is an
// index into options, which is why the options of a poll are never reordered or changed once it is
// posted.
struct Poll {
    std::string question;
    std::vector<std::string> options;
    std::map<std::string, int> votes; // user -> option
};

// One entry of a circle. kind is free text that is passed on as it stands, and the optional parts
// go with it: a share sets refId, a poll sets poll, a watch sets both, and a system message
// carries either the system object or the cached line. Zero in refId or replyTo and an empty
// editedAt mean "none".
struct Message {
    std::int64_t id = 0;
    std::string userId;
    std::string kind = "text";
    std::optional<std::string> body;
    Json system;            // an object, or null
    std::string systemLine; // the cached form some old messages still carry
    std::int64_t refId = 0; // a catalogue title
    std::optional<Poll> poll;
    std::int64_t replyTo = 0;
    std::string editedAt;
    // A vector rather than a map, so reactions are listed in the order in which each emoji was
    // first used on the message. An entry stays after its last user withdraws; messageJson leaves
    // such empty entries out.
    std::vector<std::pair<std::string, std::set<std::string>>> reactions; // emoji -> users
    std::int64_t atMs = 0;
};

struct Member {
    std::string userId;
    std::string role = "member";
};

// A named circle or a direct chat, told apart by kind. Being in members is what grants access.
// lastRead is kept apart from it and is not cleared on leaving, so someone who is added again
// continues from the old mark.
struct Circle {
    std::int64_t id = 0;
    std::string kind = "circle";
    std::string name;
    int image = 0; // 0: none
    // Three cases reach the client: no code (null, as in direct chats), an empty string, and a
    // usable code.
    std::optional<std::string> inviteCode;
    std::vector<Member> members;
    std::vector<Message> messages; // by rising id
    // lastRead holds the id of the newest message a user has read, not a count, so deleting
    // messages needs no correction here. A user without an entry has read nothing.
    std::map<std::string, std::int64_t> lastRead;

    // Returns a pointer into the members vector, so it must not be used after a member is added or
    // erased.
    const Member *member(const std::string &user) const
    {
        for (const Member &m : members)
            if (m.userId == user)
                return &m;
        return nullptr;
    }
    // Both sides of a direct chat have the role "member", so this is false for everyone there, and
    // the routes that ask for the owner refuse them.
    bool owner(const std::string &user) const
    {
        const Member *m = member(user);
        return m && m->role == "owner";
    }
    // Zero can stand for "no messages" because ids are handed out from 1. The last element is the
    // newest because post appends with rising ids.
    std::int64_t newest() const { return messages.empty() ? 0 : messages.back().id; }
    // Counts messages past the read mark that someone else wrote and that are not system events.
    // With the mark at 5 and messages 6 (the user's own), 7 (system) and 8 (another member's), the
    // result is 1. Without a mark the count starts from 0 and so covers the whole circle.
    std::int64_t unreadFor(const std::string &user) const
    {
        const auto read = lastRead.find(user);
        const std::int64_t from = read == lastRead.end() ? 0 : read->second;
        return std::count_if(messages.begin(), messages.end(), [&](const Message &m) {
            return m.id > from && m.userId != user && m.kind != "system";
        });
    }
};

// The example ids tests ask for through /__control/social/examples.
struct Examples {
    // edge stays 0 when seed runs in demo mode, and the examples route then answers null for it.
    std::int64_t filmClub = 0, animeNights = 0, family = 0, dmBen = 0, dmMara = 0, bookSwap = 0, edge = 0;
};

// The whole social state of one server, reached through socialData, which fills it on first use.
// Circles own their messages, while the message counter is shared by all circles, so a message id
// alone identifies a message. The routes hold the state lock while they read or change any of
// this.
struct SocialData {
    bool seeded = false;
    Examples examples;
    // While set, this replaces the system time in nowMs. The clock control sets and clears it.
    std::optional<std::int64_t> clockMs;
    std::vector<Person> people;
    // A pair is one direction only. Two people follow each other when both (a, b) and (b, a) are
    // present.
    std::set<std::pair<std::string, std::string>> follows; // (follower, followee)
    std::map<std::int64_t, Circle> circles;
    std::int64_t nextCircle = 1;
    std::int64_t nextMessage = 1;
    // The time of the latest message in any circle, not per circle. post uses it as a floor for
    // the next one.
    std::int64_t lastMessageMs = 0;
};

// The single source of time for new messages, edits and activity ages, so setting clockMs moves
// all of them together.
std::int64_t nowMs(const SocialData &data)
{
    if (data.clockMs)
        return *data.clockMs;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Formats milliseconds since the epoch as UTC with a three-digit fraction: 1500 becomes
// 1970-01-01T00:00:01.500Z. gmtime_r writes into the local tm, so no shared buffer is involved.
std::string isoAt(std::int64_t ms)
{
    const std::time_t seconds = std::time_t(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms % 1000));
    return buffer;
}

const Person *personById(const SocialData &data, const std::string &id)
{
    for (const Person &p : data.people)
        if (p.id == id)
            return &p;
    return nullptr;
}

// The user object shared by messages, member lists, search and activity. An id without a person
// still gives a complete object with a fallback name, so a message outlives its author's entry;
// only the handle key is missing then.
Json userJson(const SocialData &data, const std::string &id, const std::string &origin)
{
    const Person *p = personById(data, id);
    if (!p)
        return Json{{"id", id}, {"name", "Former member"}, {"image", nullptr}, {"premium", false}};
    Json o = Json::object();
    o["id"] = p->id;
    o["name"] = p->name;
    // Exactly one of the two keys is present, depending on the person.
    o[p->useDisplayKey ? "displayUsername" : "username"] = p->handle;
    o["image"] = p->face ? Json(origin + "/person/" + std::to_string(p->face) + ".jpg") : Json(nullptr);
    o["premium"] = p->premium;
    return o;
}

// Accepts the text only when all of it is one number that fits in 64 bits. "12x" fails because
// parsing stops before the end, and a run of digits that is too long fails with a range error.
// Callers turn the empty result into a 404 or a 400.
std::optional<std::int64_t> socialNumber(const std::string &text)
{
    std::int64_t value = 0;
    const char *end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

// Looks a key up without throwing. A missing key, or an object that is not one, gives a reference
// to a shared null, so calls can be nested and an absent field and an explicit null look the same.
// Otherwise the reference points into the argument, which must outlive it.
const Json &field(const Json &object, const char *key)
{
    static const Json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// A field of another type counts as missing, so a number sent as a name or a body ends in the same
// "is empty" answer as no field at all.
std::string textField(const Json &object, const char *key)
{
    const Json &v = field(object, key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

// Text made of blanks alone becomes empty, and that is what the routes test to refuse blank names,
// questions, options and bodies.
std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The lambda takes unsigned char because std::tolower is defined only for values of that range,
// and the bytes of UTF-8 text can be negative as plain char.
std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// What an inbox row and a quote show of a message.
std::string previewOf(const SocialData &data, const Message &m)
{
    // System events come first, since they carry no body. The name is looked up by actorId rather
    // than taken from the stored "actor" text, which systemEvent pads with spaces.
    if (m.system.is_object()) {
        const Person *actor = personById(data, textField(m.system, "actorId"));
        return (actor ? actor->name : std::string("Someone")) + " " + textField(m.system, "event");
    }
    if (m.body && !trimmed(*m.body).empty())
        return m.body->size() > 140 ? m.body->substr(0, 140) : *m.body;
    // This must stand before the poll and title tests: a watch message has both a poll and a
    // refId, and would otherwise read "Poll: Watch together?".
    if (m.kind == "watch")
        return "Watch together";
    if (m.poll)
        return "Poll: " + m.poll->question;
    if (m.refId)
        return "Shared a title";
    // The last resort is the cached line of an old system message. It is empty for anything else,
    // for example a message the control route posted without a body.
    return m.systemLine;
}

// Builds the client's form of one message for one viewer: "mine" and "myVote" depend on who asks,
// so the result cannot be shared between users. The circle is needed to find the message a reply
// quotes.
Json messageJson(const SocialData &data, const Circle &c, const Message &m, const std::string &viewer,
                 const std::string &origin)
{
    Json o = Json::object();
    o["id"] = m.id;
    o["userId"] = m.userId;
    o["author"] = userJson(data, m.userId, origin);
    o["kind"] = m.kind;
    if (m.body) {
        std::string body = *m.body;
        // Works on a copy, so the stored body keeps its placeholder and each request gets the
        // origin it came in on. The 8 is the length of "{origin}", and the first occurrence alone
        // is replaced.
        if (const auto at = body.find("{origin}"); at != std::string::npos)
            body.replace(at, 8, origin);
        o["body"] = std::move(body);
    } else {
        o["body"] = nullptr;
    }
    // The structured event wins over the cached line, so a client receives at most one of the two.
    if (m.system.is_object())
        o["system"] = m.system;
    else if (!m.systemLine.empty())
        o["systemLine"] = m.systemLine;
    if (m.refId) {
        // The reference is sent with type and id even when the catalogue has no such title; the
        // descriptive keys are then left out.
        Json ref{{"type", "content"}, {"id", m.refId}};
        if (const auto *t = catalogue::Catalogue::get().title(m.refId)) {
            ref["title"] = t->title;
            ref["image"] = origin + "/poster/" + std::to_string(t->id) + ".jpg";
            ref["subtitle"] = std::to_string(t->year);
            ref["meta"] = t->type;
            ref["description"] = t->plot;
        }
        o["ref"] = std::move(ref);
    }
    if (m.poll) {
        Json options = Json::array();
        // Votes are counted afresh on each request instead of being stored. The range check keeps
        // a stray index from writing outside the vector. With three options and votes 0, 2 and 2
        // the tally is 1, 0, 2.
        std::vector<int> tally(m.poll->options.size(), 0);
        for (const auto &[user, option] : m.poll->votes)
            if (option >= 0 && std::size_t(option) < tally.size())
                ++tally[std::size_t(option)];
        for (std::size_t i = 0; i < tally.size(); ++i)
            options.push_back(Json{{"label", m.poll->options[i]}, {"votes", tally[i]}});
        // Null tells a viewer who has not voted from one who chose option 0.
        const auto mine = m.poll->votes.find(viewer);
        o["poll"] = Json{{"question", m.poll->question}, {"options", std::move(options)},
                         {"myVote", mine == m.poll->votes.end() ? Json(nullptr) : Json(mine->second)},
                         {"totalVotes", m.poll->votes.size()}};
    }
    if (m.replyTo) {
        // The quote is looked up when the message is rendered, so it follows later edits of the
        // quoted message. If that message has been deleted, nothing matches and the reply goes out
        // without a "replyTo" key.
        for (const Message &q : c.messages)
            if (q.id == m.replyTo) {
                const Person *author = personById(data, q.userId);
                std::string excerpt = previewOf(data, q);
                if (excerpt.size() > 80)
                    excerpt = excerpt.substr(0, 80);
                o["replyTo"] = Json{{"id", q.id}, {"author", author ? author->name : "Someone"}, {"excerpt", excerpt}};
            }
    }
    o["editedAt"] = m.editedAt.empty() ? Json(nullptr) : Json(m.editedAt);
    Json reactions = Json::array();
    // Withdrawing the last reaction leaves an empty set behind, which must not show up as an emoji
    // with count 0.
    for (const auto &[emoji, users] : m.reactions)
        if (!users.empty())
            reactions.push_back(Json{{"emoji", emoji}, {"count", users.size()}, {"mine", users.contains(viewer)}});
    o["reactions"] = std::move(reactions);
    o["createdAt"] = isoAt(m.atMs);
    return o;
}

// A direct chat is named after the other person.
const Person *otherOf(const SocialData &data, const Circle &c, const std::string &viewer)
{
    // Finds nobody once the other person has left the chat, so callers need a fallback; inboxRow
    // then uses "Direct chat".
    for (const Member &m : c.members)
        if (m.userId != viewer)
            return personById(data, m.userId);
    return nullptr;
}

// Builds one row of the inbox as the viewer sees it. The detail route calls it too and takes the
// name and picture from it, so a direct chat is titled the same way in both places.
Json inboxRow(const SocialData &data, const Circle &c, const std::string &viewer, const std::string &origin)
{
    Json o = Json::object();
    o["id"] = c.id;
    o["kind"] = c.kind;
    std::optional<std::string> image = c.image ? std::optional(origin + "/still/" + std::to_string(c.image) + ".jpg") : std::nullopt;
    std::string name = c.name;
    // A direct chat is stored without a name or picture of its own, so both come from the other
    // member and differ between the two viewers.
    if (c.kind == "dm") {
        const Person *other = otherOf(data, c, viewer);
        name = other ? other->name : "Direct chat";
        if (other && other->face)
            image = origin + "/person/" + std::to_string(other->face) + ".jpg";
    }
    o["name"] = name;
    o["image"] = image ? Json(*image) : Json(nullptr);
    o["memberCount"] = c.members.size();
    Json faces = Json::array();
    for (const Member &m : c.members) {
        // At most four faces are sent, in member order. memberCount above still gives the full
        // number.
        if (faces.size() == 4)
            break;
        const Person *p = personById(data, m.userId);
        Json face{{"name", p ? p->name : "Someone"}};
        if (p && p->face)
            face["image"] = origin + "/person/" + std::to_string(p->face) + ".jpg";
        faces.push_back(std::move(face));
    }
    o["memberAvatars"] = std::move(faces);
    o["unread"] = c.unreadFor(viewer);
    o["isOwner"] = c.owner(viewer);
    if (c.messages.empty()) {
        o["lastMessage"] = nullptr;
    } else {
        // Messages are kept by rising id, so the last element is the latest and no search is
        // needed. A circle without messages sends null instead.
        const Message &last = c.messages.back();
        const Person *author = personById(data, last.userId);
        o["lastMessage"] = Json{{"author", author ? author->name : "Someone"}, {"preview", previewOf(data, last)},
                                {"at", isoAt(last.atMs)}};
    }
    return o;
}

// The one place where messages are created: it takes the next id, settles the time and appends.
// Callers set kind, poll, refId and the like on the returned reference, which is good only until
// the next message is added to the same circle, because the vector may move its elements. An atMs
// of 0 means now.
Message &post(SocialData &data, Circle &c, const std::string &user, std::optional<std::string> body, std::int64_t atMs = 0)
{
    Message m;
    m.id = data.nextMessage++;
    m.userId = user;
    m.body = std::move(body);
    // Messages keep their order in time even when the clock stands still.
    m.atMs = std::max(atMs ? atMs : nowMs(data), data.lastMessageMs + 1);
    data.lastMessageMs = m.atMs;
    c.messages.push_back(std::move(m));
    return c.messages.back();
}

// The returned reference stays valid while further circles are added, since a std::map does not
// move its nodes. seed relies on this when it holds several circles at once.
Circle &addCircle(SocialData &data, std::string kind, std::string name, std::vector<Member> members)
{
    Circle c;
    c.id = data.nextCircle++;
    c.kind = std::move(kind);
    c.name = std::move(name);
    c.members = std::move(members);
    return data.circles[c.id] = std::move(c);
}

// Posts an event such as "joined" as a message of the actor. It records the event and nothing
// else: the member list is the caller's to change. kind "system" keeps it out of the unread
// counts.
Message &systemEvent(SocialData &data, Circle &c, const std::string &actorId, const char *event,
                     std::optional<std::string> target, std::int64_t atMs)
{
    Message &m = post(data, c, actorId, std::nullopt, atMs);
    m.kind = "system";
    const Person *actor = personById(data, actorId);
    // The stored actor name has a space on each side, while the fallback "Someone" has none.
    // Whatever shows this text has to cope with both.
    m.system = Json{{"event", event}, {"actor", actor ? " " + actor->name + " " : std::string("Someone")}, {"actorId", actorId}};
    // Without a target the key is absent rather than null.
    if (target)
        m.system["target"] = *target;
    return m;
}

// The first twelve usable titles in catalogue order, so the same picks come back on each call. The
// entry with kMalformedId is skipped to keep it out of shared messages and activity.
std::vector<std::int64_t> sharedTitles()
{
    std::vector<std::int64_t> out;
    for (const auto &t : catalogue::Catalogue::get().titles) {
        if (t.id == catalogue::kMalformedId)
            continue;
        out.push_back(t.id);
        if (out.size() == 12)
            break;
    }
    return out;
}

// Fills a fresh SocialData with people, follows and circles. The order counts: Film Club must be
// created first, because it then gets circle id 1, the id activityFor writes into its
// "circle_joined" items. Demo mode stops before the edge cases.
void seed(SocialData &data, bool demo)
{
    data.seeded = true;
    // The fields are id, name, handle, useDisplayKey, face and premium. Position matters as well:
    // activityFor takes its four actors from the front of this list, leaving out the viewer.
    data.people = {
        {kAda.id, kAda.name, kAda.username, true, 1, kAda.premium},
        {kBen.id, kBen.name, kBen.username, false, 2, kBen.premium},
        {kCleo.id, kCleo.name, kCleo.username, true, 0, kCleo.premium},
        {"u-mara", "Mara Halvorsen", "mara", true, 4, false},
        {"u-jun", "Jun Park", "jun", false, 5, true},
        {"u-okoye", "Okoye Adeyemi", "okoye", true, 6, false},
        {"u-lucas", "Lucas Moreau", "lucas", true, 0, false},
        {"u-aiko", "Aiko Tanaka", "aiko", true, 8, true},
        {"u-sam", "Sam Rivera", "sam.rivera", true, 9, false},
        {"u-nina", "Nina Berg", "nina+films", false, 0, false},
        {"u-zoe", "Zoë Ångström", "zoë", true, 11, false},
        {"u-élise 9", "Élise Durand", "élise", true, 12, false}, // an id that must be encoded in a path
        {"u-dana", "דנה לוי", "dana", true, 0, false},
    };
    static const char *const criticNames[] = {"Mira Holt", "", "Tomas Ek", "Lena Park", "Omar Said"};
    // Every fifth step from 1 is skipped (1, 6, 11, 16 and 21), which is where the empty name
    // would be picked. That leaves 18 people, whose ids have gaps. activityFor recognises the
    // "u-critic" prefix and leaves them out.
    for (int i = 0; i < 23; ++i)
        if (i % 5 != 1)
            data.people.push_back({"u-critic" + std::to_string(i), criticNames[i % 5], "critic" + std::to_string(i), true, 0, false});

    // Ada and each of Ben, Cleo, Mara and Jun follow each other. Sam follows Ada without being
    // followed back, and Okoye does not follow her at all. The examples route names the last two
    // as followsAda and notFollowingAda, so these pairs have to stay as they are.
    for (const auto &[a, b] : std::vector<std::pair<std::string, std::string>>{
             {"u-ada", "u-ben"}, {"u-ada", "u-cleo"}, {"u-ada", "u-mara"}, {"u-ada", "u-jun"},
             {"u-ben", "u-ada"}, {"u-ben", "u-cleo"}, {"u-cleo", "u-ada"}, {"u-cleo", "u-ben"},
             {"u-mara", "u-ada"}, {"u-jun", "u-ada"}, {"u-aiko", "u-cleo"}, {"u-okoye", "u-ben"},
             {"u-sam", "u-ada"}, {"u-nina", "u-ada"}, {"u-zoe", "u-ada"}, {"u-élise 9", "u-ada"},
             {"u-mara", "u-ben"}, {"u-jun", "u-cleo"}})
        data.follows.insert({a, b});

    const std::int64_t now = nowMs(data);
    // The fixtures below index this list directly, up to titles[3], so the catalogue has to offer
    // at least four usable titles.
    const auto titles = sharedTitles();
    Examples &ex = data.examples;

    // Film Club: 120 messages over ten days, with titles, a poll, replies, edits and reactions.
    Circle &club = addCircle(data, "circle", "Film Club",
                             {{"u-ada", "owner"}, {"u-ben", "member"}, {"u-cleo", "member"}});
    ex.filmClub = club.id;
    club.image = 3;
    club.inviteCode = "film+club/7";
    const std::int64_t clubStart = now - 10 * 24 * kHourMs;
    systemEvent(data, club, "u-ben", "joined", std::nullopt, clubStart);
    systemEvent(data, club, "u-ada", "added", std::string("Cleo Marsh"), clubStart + 60'000);
    static const char *const lines[] = {
        "Anyone up for something slow tonight?", "I finally watched it. The ending!", "No spoilers please 🙏",
        "That soundtrack is still in my head", "Adding it to my list", "Friday works for me",
        "Subtitles or dub?", "Saw it twice, liked it more the second time", "Popcorn is on me",
        "The cinematography in the second act ❤️"};
    const char *const speakers[] = {"u-ada", "u-ben", "u-cleo"};
    // The loop ends on the number of messages, not on i. Two events are already in the circle, so
    // i runs from 0 to 117 and the total is 120.
    for (int i = 0; static_cast<int>(club.messages.size()) < 120; ++i) {
        const std::string user = speakers[i % 3];
        // The step is a 125th of ten days, 6,912,000 ms. The last message, at i = 117, lands about
        // 9.4 days after the start and so still lies in the past.
        const std::int64_t at = clubStart + (i + 1) * (10 * 24 * kHourMs / 125);
        // Shares fall on i = 5, 18, 31 and so on. Neither 60 nor 90 is among them (their
        // remainders are 8 and 12), so this branch does not swallow the poll or the watch message
        // below.
        if (i % 13 == 5) {
            Message &m = post(data, club, user, std::nullopt, at);
            m.kind = "share";
            m.refId = titles[std::size_t(i) % titles.size()];
        } else if (i == 60) {
            Message &m = post(data, club, "u-cleo", std::nullopt, at);
            m.kind = "poll";
            m.poll = Poll{"What do we watch on Friday?", {"Something new", "A classic", "Anime night"},
                          {{"u-ben", 0}, {"u-cleo", 2}}};
        } else if (i == 90) {
            Message &m = post(data, club, "u-ben", std::nullopt, at);
            m.kind = "watch";
            m.refId = titles[3];
            m.poll = Poll{"Watch together?", {"I'm in", "Can't make it"}, {{"u-cleo", 0}}};
        } else {
            Message &m = post(data, club, user, std::string(lines[i % 10]), at);
            // The new message is already in the vector, so size() - 2 is the one just before it.
            // Here i is 3, 20, 37 and so on.
            if (i % 17 == 3 && club.messages.size() > 2)
                m.replyTo = club.messages[club.messages.size() - 2].id;
            if (i % 19 == 7)
                m.editedAt = isoAt(at + 120'000);
            if (i % 7 == 2)
                m.reactions.push_back({"❤️", {"u-ben", "u-cleo"}});
            if (i % 11 == 4)
                m.reactions.push_back({"😂", {"u-ada"}});
        }
    }
    // Ada's mark is the fourth message from the end, which leaves three newer ones. Ben has one
    // unread and Cleo has none. These numbers hold only if the newest messages are not written by
    // the reader, which the loop below sees to for Ada.
    club.lastRead = {{"u-ada", club.messages[club.messages.size() - 4].id},
                     {"u-ben", club.messages[club.messages.size() - 2].id},
                     {"u-cleo", club.newest()}};
    // The last three are someone else's, so they are the owner's unread ones.
    for (std::size_t k = club.messages.size() - 3; k < club.messages.size(); ++k)
        if (club.messages[k].userId == "u-ada")
            club.messages[k].userId = "u-cleo";

    Circle &anime = addCircle(data, "circle", "Anime Nights",
                              {{"u-cleo", "owner"}, {"u-ada", "member"}, {"u-jun", "member"}, {"u-aiko", "member"}});
    ex.animeNights = anime.id;
    anime.inviteCode = "anime-nights";
    anime.image = 5;
    for (int i = 0; i < 12; ++i)
        post(data, anime, i % 2 ? "u-jun" : "u-aiko", std::string(i % 3 ? "Next episode tonight?" : "今夜は何を見る？"),
             now - (14 - i) * 9 * kHourMs);
    // Jun and Aiko have no mark, so each of them has the other's six messages unread.
    anime.lastRead = {{"u-ada", anime.newest()}, {"u-cleo", anime.newest()}};

    // This circle stays without messages. It gives the null "lastMessage", a newest id of 0 and a
    // place at the end of the inbox.
    Circle &family = addCircle(data, "circle", "Family", {{"u-ada", "owner"}, {"u-mara", "member"}});
    ex.family = family.id;
    family.inviteCode = ""; // an empty code: no link to share

    Circle &dmBen = addCircle(data, "dm", "", {{"u-ada", "member"}, {"u-ben", "member"}});
    ex.dmBen = dmBen.id;
    post(data, dmBen, "u-ada", std::string("Did you see the new trailer?"), now - 30 * kHourMs);
    post(data, dmBen, "u-ben", std::string("Not yet, link?"), now - 29 * kHourMs);
    post(data, dmBen, "u-ada", std::string("Sent it to Film Club"), now - 28 * kHourMs);
    // The marks are set before the last two messages are posted, and both of those are from Ben.
    // That gives Ada two unread messages and Ben none.
    dmBen.lastRead = {{"u-ada", dmBen.newest()}, {"u-ben", dmBen.newest()}};
    post(data, dmBen, "u-ben", std::string("Watched it. Wow."), now - 3 * kHourMs);
    post(data, dmBen, "u-ben", std::string("We have to go opening night"), now - 2 * kHourMs);

    Circle &dmMara = addCircle(data, "dm", "", {{"u-ada", "member"}, {"u-mara", "member"}});
    ex.dmMara = dmMara.id;
    post(data, dmMara, "u-mara", std::string("Your list of slow films is great"), now - 50 * kHourMs);
    post(data, dmMara, "u-ada", std::string("Thank you! More coming"), now - 49 * kHourMs);
    dmMara.lastRead = {{"u-ada", dmMara.newest()}, {"u-mara", dmMara.newest()}};

    // Ada is not a member, so for her this circle answers 404 like one that does not exist. Nobody
    // has a read mark either, which leaves Ben five unread messages.
    Circle &books = addCircle(data, "circle", "Book Swap", {{"u-ben", "owner"}, {"u-cleo", "member"}});
    ex.bookSwap = books.id;
    for (int i = 0; i < 5; ++i)
        post(data, books, "u-cleo", std::string("Chapter ") + std::to_string(i + 1) + " done", now - (6 - i) * kHourMs);

    if (demo)
        return;
    // What a careless client would trip on: markup that fetches, very large and right-to-left
    // bodies, every system event, a kind the client does not know, the cached system form.
    Circle &edge = addCircle(data, "circle", "Edge Cases", {{"u-ada", "owner"}, {"u-ben", "member"}});
    ex.edge = edge.id;
    const std::int64_t edgeAt = now - 5 * kHourMs;
    // These are written straight into the history without touching the members, so Ben is still a
    // member after his own "left" event. Some have a target and some do not, and one target is
    // padded with spaces.
    systemEvent(data, edge, "u-ben", "joined", std::nullopt, edgeAt);
    systemEvent(data, edge, "u-ben", "left", std::nullopt, edgeAt + 1000);
    systemEvent(data, edge, "u-ada", "added", std::nullopt, edgeAt + 2000);
    systemEvent(data, edge, "u-ada", "removed", std::string(" Ben Okafor "), edgeAt + 3000);
    systemEvent(data, edge, "u-ada", "renamed", std::nullopt, edgeAt + 4000);
    {
        // An old-style system message: kind is "system" but there is no system object, so
        // previewOf falls through to the cached line and messageJson sends "systemLine".
        Message &m = post(data, edge, "u-ben", std::nullopt, edgeAt + 5000);
        m.kind = "system";
        m.systemLine = "Ben pinned a message";
    }
    post(data, edge, "u-ben", std::string("<b>bold</b> <img src=\"{origin}/social/beacon.png\"> <a href=\"https://example.invalid\">x</a>"),
         edgeAt + 6000);
    // The two large bodies are 65,536 and 1,048,576 bytes. messageJson sends them whole, while
    // previewOf shortens them for the inbox and for quotes.
    post(data, edge, "u-ada", std::string(64 * 1024, 'a'), edgeAt + 7000);
    post(data, edge, "u-ben", std::string(1024 * 1024, 'b'), edgeAt + 8000);
    post(data, edge, "u-ben", std::string("مرحبا بالجميع، هل شاهدتم الفيلم؟"), edgeAt + 9000);
    {
        Message &m = post(data, edge, "u-ben", std::string("a sticker"), edgeAt + 10000);
        m.kind = "sticker";
    }
    {
        Message &m = post(data, edge, "u-ada", std::string("👍 with a reaction"), edgeAt + 11000);
        m.reactions.push_back({"❤️", {"u-ada", "u-ben"}});
        m.reactions.push_back({"👍", {"u-ben"}});
        m.editedAt = isoAt(edgeAt + 20000);
        // The quoted message is the sticker posted just before, so the excerpt is taken from a
        // message of an unknown kind.
        m.replyTo = edge.messages[edge.messages.size() - 2].id;
    }
    edge.lastRead = {{"u-ada", edge.newest()}, {"u-ben", edge.newest()}};
}

// The way to the social data for the routes and the functions below. The first call seeds it,
// whichever route that happens to be, and later calls return the same object. It takes no lock;
// the routes take state.lock() before they come here.
SocialData &socialData(State &state)
{
    auto &data = state.data<SocialData>();
    if (!data.seeded)
        seed(data, state.options().demo);
    return data;
}

// 40 events over the last two weeks, the same shape for every account.
Json activityFor(const SocialData &data, const std::string &viewer, const std::string &origin)
{
    static const char *const verbs[] = {"watched", "rated", "reviewed", "followed_you", "circle_joined", "upvotes", "bookmarked"};
    // Holds pointers into data.people, which is not changed while the list is built.
    std::vector<const Person *> actors;
    for (const Person &p : data.people)
        if (p.id != viewer && p.id.rfind("u-critic", 0) != 0)
            actors.push_back(&p);
    const auto titles = sharedTitles();
    const std::int64_t now = nowMs(data);
    Json items = Json::array();
    for (int i = 0; i < 40; ++i) {
        const std::string verb = verbs[i % 7];
        // Four actors in turn: their repeated events fold into groups.
        const Person *actor = actors[std::size_t(i) % 4];
        // Items are eight hours apart, newest first, and the newest is 90 seconds old. The last
        // one, i = 39, is 312 hours or 13 days back. The viewer's id is part of the item id, so
        // two accounts do not share ids.
        Json o{{"id", "a-" + viewer + "-" + std::to_string(i)}, {"verb", verb}, {"at", isoAt(now - std::int64_t(i) * 8 * kHourMs - 90'000)}};
        // "upvotes" falls on i = 5, 12, 19, 26 and 33. Of these, 12 and 33 divide by three and are
        // sent without an actor, so a client has to handle both forms.
        if (verb != "upvotes" || i % 3)
            o["actor"] = userJson(data, actor->id, origin);
        if (verb == "watched" || verb == "rated" || verb == "reviewed" || verb == "upvotes" || verb == "bookmarked") {
            const std::int64_t id = titles[std::size_t(i) % titles.size()];
            const auto *t = catalogue::Catalogue::get().title(id);
            Json content{{"content_id", id}, {"title", t ? t->title : std::string("A title")}};
            // The poster address goes out under "posterUrl" for odd items and "poster" for even
            // ones, so a reader has to look for both keys.
            content[i % 2 ? "posterUrl" : "poster"] = origin + "/poster/" + std::to_string(id) + ".jpg";
            o["content"] = std::move(content);
        }
        // The number goes through 2, 3, 1 at i = 1, 5, 9 and then repeats. The remaining items
        // have no "count" key.
        if (i % 4 == 1)
            o["count"] = 1 + i % 3;
        if (verb == "circle_joined")
            o["circle"] = Json{{"id", 1}, {"name", "Film Club"}};
        // Answers whether the viewer already follows this actor, read from the live follow list,
        // so following someone changes the item on the next request.
        if (verb == "followed_you")
            o["followedBack"] = data.follows.contains({viewer, actor->id});
        items.push_back(std::move(o));
    }
    return Json{{"items", std::move(items)}};
}

// Registers the routes in layers. asCaller reads the body, takes the lock and finds the session;
// inCircle and onMessage build on it and resolve the first number in the path. The handlers below
// therefore start with valid pointers and hold the lock until they return. The handlers keep a
// reference to state, which must outlive the routes.
void addSocialRoutes(Routes &routes, State &state)
{
    const bool tls = state.options().tls;
    // Takes tls by value because the handlers run long after this function has returned.
    auto origin = [tls](const httplib::Request &request) { return catalogue::imageOrigin(request, tls); };

    // The signed-in caller, and a circle the caller is in; both answer for themselves.
    struct Caller {
        // The id is a copy, while data points at the shared state and is to be used only while the
        // request holds the lock.
        std::string id;
        SocialData *data;
    };
    auto caller = [&state](const httplib::Request &request, httplib::Response &response) -> std::optional<Caller> {
        const auto user = sessionUser(request, state);
        if (!user) {
            sendError(response, 401, "Unauthorized");
            return std::nullopt;
        }
        return Caller{*user, &socialData(state)};
    };
    // An unknown id, a number that does not fit and a circle the caller is not in give the same
    // answer, so a 404 does not reveal that a circle exists.
    auto circleOf = [](Caller &who, const std::string &idText, httplib::Response &response) -> Circle * {
        const auto id = socialNumber(idText);
        const auto it = id ? who.data->circles.find(*id) : who.data->circles.end();
        if (it == who.data->circles.end() || !it->second.member(who.id)) {
            sendError(response, 404, "Circle not found");
            return nullptr;
        }
        return &it->second;
    };
    // Message paths carry no circle id, so this walks the circles until the id matches. The
    // membership test is part of the match, so a message from another circle is reported as not
    // found. The returned pointers hold until messages are added to or erased from that circle.
    auto messageOf = [](Caller &who, const std::string &idText, httplib::Response &response)
        -> std::pair<Circle *, Message *> {
        const auto id = socialNumber(idText);
        for (auto &[cid, c] : who.data->circles)
            for (Message &m : c.messages)
                if (id && m.id == *id && c.member(who.id))
                    return {&c, &m};
        sendError(response, 404, "Message not found");
        return {nullptr, nullptr};
    };

    // Every social route answers for itself: a body that is not JSON (400), no session (401), a
    // circle or message the caller is not in (404). These run a handler once all of that passed.
    auto asCaller = [=, &state](bool withBody, auto handler) {
        return [=, &state](const httplib::Request &request, httplib::Response &response) {
            std::optional<Json> body;
            // The body is read and parsed before the lock is taken, so other requests are not held
            // up by it. It also fixes the order of the answers: a malformed body is refused before
            // the session is looked at.
            if (withBody && !(body = readJsonBody(request, response)))
                return;
            // The guard lives to the end of the lambda and so covers the session lookup, the
            // handler and the building of its reply.
            auto guard = state.lock();
            auto who = caller(request, response);
            if (who)
                handler(request, response, &*who, body);
        };
    };
    auto inCircle = [=](bool withBody, auto handler) {
        return asCaller(withBody,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response, Caller *who,
                                      const std::optional<Json> &body) {
            // When the lookup fails, circleOf has already sent the 404, so there is nothing left
            // to do here. onMessage works the same way.
            if (Circle *c = circleOf(*who, request.matches.str(1), response))
                handler(request, response, who, c, body);
        });
    };
    auto onMessage = [=](bool withBody, auto handler) {
        return asCaller(withBody,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response, Caller *who,
                                      const std::optional<Json> &body) {
            auto [c, m] = messageOf(*who, request.matches.str(1), response);
            if (m)
                handler(request, response, who, c, m, body);
        });
    };

    routes.Get("/svc/api/social/circles", asCaller(false,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response,
            Caller *who, [[maybe_unused]] const std::optional<Json> &body) {
        std::vector<const Circle *> mine;
        for (const auto &[id, c] : who->data->circles)
            if (c.member(who->id))
                mine.push_back(&c);
        // Latest activity first. Circles without messages count as time 0 and go last, and because
        // the sort is stable, ties keep the order of their ids.
        std::stable_sort(mine.begin(), mine.end(), [](const Circle *a, const Circle *b) {
            const auto at = [](const Circle *c) { return c->messages.empty() ? 0 : c->messages.back().atMs; };
            return at(a) > at(b);
        });
        Json items = Json::array();
        for (const Circle *c : mine)
            items.push_back(inboxRow(*who->data, *c, who->id, origin(request)));
        sendJson(response, Json{{"items", std::move(items)}});
    }));

    routes.Post("/svc/api/social/circles", asCaller(true,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response,
            Caller *who, [[maybe_unused]] const std::optional<Json> &body) {
        const std::string name = trimmed(textField(*body, "name"));
        if (name.empty())
            return sendError(response, 400, "A circle needs a name");
        Circle &c = addCircle(*who->data, "circle", name, {{who->id, "owner"}});
        c.inviteCode = "c" + std::to_string(c.id) + "-join";
        // The closing 0 asks post for the current time. The event also means that a new circle is
        // never empty and sorts to the top of the inbox.
        systemEvent(*who->data, c, who->id, "joined", std::nullopt, 0);
        // The creator has seen the opening event. Without the mark, seenBy would not list the
        // creator for members who join before anyone writes.
        c.lastRead[who->id] = c.newest();
        sendJson(response, Json{{"circle", Json{{"id", c.id}, {"name", c.name}}}}, 201);
    }));

    routes.Get("/svc/api/social/circles/([0-9]+)", inCircle(false,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response,
            Caller *who, [[maybe_unused]] Circle *c, [[maybe_unused]] const std::optional<Json> &body) {
        Json members = Json::array();
        for (const Member &m : c->members) {
            Json u = userJson(*who->data, m.userId, origin(request));
            if (m.role != "member")
                u["role"] = m.role; // a plain member's role is left out, as the service does
            members.push_back(std::move(u));
        }
        // The stored name is empty for a direct chat, so name and image are taken from the inbox
        // row, which works them out for this viewer.
        Json row = inboxRow(*who->data, *c, who->id, origin(request));
        sendJson(response, Json{{"id", c->id}, {"kind", c->kind}, {"name", row["name"]}, {"image", row["image"]},
                                {"inviteCode", c->inviteCode ? Json(*c->inviteCode) : Json(nullptr)},
                                {"isOwner", c->owner(who->id)}, {"members", std::move(members)}});
    }));

    routes.Patch("/svc/api/social/circles/([0-9]+)", inCircle(true,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response,
            Caller *who, [[maybe_unused]] Circle *c, [[maybe_unused]] const std::optional<Json> &body) {
        // The check comes before the name is looked at, so someone who is not the owner gets 403
        // even when the name is blank as well.
        if (!c->owner(who->id) || c->kind == "dm")
            return sendError(response, 403, "Only the owner can rename this circle");
        const std::string name = trimmed(textField(*body, "name"));
        if (name.empty())
            return sendError(response, 400, "A circle needs a name");
        c->name = name;
        sendJson(response, Json{{"ok", true}});
    }));

    routes.Get("/svc/api/social/circles/([0-9]+)/messages", inCircle(false,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response,
            Caller *who, [[maybe_unused]] Circle *c, [[maybe_unused]] const std::optional<Json> &body) {
        std::optional<std::int64_t> before;
        if (request.has_param("before")) {
            // A malformed value is an error instead of being ignored; otherwise the client would
            // get the newest page again and could loop on it.
            before = socialNumber(request.get_param_value("before"));
            if (!before)
                return sendError(response, 400, "before must be a message id");
        }
        std::vector<const Message *> older;
        for (const Message &m : c->messages)
            if (!before || m.id < *before)
                older.push_back(&m);
        // Takes the last page of the matching messages and keeps them oldest first. With 120
        // messages and no "before", from is 90: items 90 to 119 are sent and hasMore is true. The
        // id of the first item is the "before" of the next request.
        const std::size_t from = older.size() > kPage ? older.size() - kPage : 0;
        Json items = Json::array();
        for (std::size_t i = from; i < older.size(); ++i)
            items.push_back(messageJson(*who->data, *c, *older[i], who->id, origin(request)));
        Json seen = Json::array();
        for (const Member &m : c->members) {
            const auto read = c->lastRead.find(m.userId);
            // A mark above the newest id is possible when the newest message was deleted after
            // being read, hence >= and not ==. The test of newest() keeps an empty circle, where
            // both sides could be 0, from counting as seen.
            if (m.userId != who->id && read != c->lastRead.end() && c->newest() && read->second >= c->newest())
                seen.push_back(userJson(*who->data, m.userId, origin(request)));
        }
        sendJson(response, Json{{"items", std::move(items)}, {"hasMore", from > 0}, {"seenBy", std::move(seen)}});
    }));

    routes.Post("/svc/api/social/circles/([0-9]+)/messages", inCircle(true,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response,
            Caller *who, [[maybe_unused]] Circle *c, [[maybe_unused]] const std::optional<Json> &body) {
        SocialData &data = *who->data;
        // The three forms are tried in a fixed order: a poll object wins over refType, and refType
        // wins over body. In each branch the checks come before post, so a refused request uses up
        // no id and leaves no message behind.
        if (const Json &poll = field(*body, "poll"); poll.is_object()) {
            Poll p{trimmed(textField(poll, "question")), {}, {}};
            // Blank entries and entries that are not strings are dropped before counting, so ["A",
            // " ", "B"] is a valid poll with two options. Vote indexes refer to this cleaned list.
            // Anything but an array counts as no options and fails the check below.
            for (const Json &o : field(poll, "options").is_array() ? field(poll, "options") : Json::array())
                if (o.is_string() && !trimmed(o.get<std::string>()).empty())
                    p.options.push_back(trimmed(o.get<std::string>()));
            if (p.question.empty() || p.options.size() < 2 || p.options.size() > 6)
                return sendError(response, 400, "A poll needs a question and two to six options");
            Message &m = post(data, *c, who->id, std::nullopt);
            m.kind = "poll";
            m.poll = std::move(p);
        } else if (field(*body, "refType").is_string()) {
            const Json &refId = field(*body, "refId");
            if (textField(*body, "refType") != "content" || !refId.is_number_integer())
                return sendError(response, 400, "refType must be content with a refId");
            // Only the JSON value true turns a share into a watch; 1 or "true" does not.
            const bool watch = field(*body, "watch") == true;
            Message &m = post(data, *c, who->id, std::nullopt);
            m.kind = watch ? "watch" : "share";
            m.refId = refId.get<std::int64_t>();
            if (watch)
                m.poll = Poll{"Watch together?", {"I'm in", "Can't make it"}, {}};
        } else {
            // The blank check looks at the trimmed text, but the message is stored as it was sent,
            // with its outer spaces. Editing, by contrast, stores the trimmed text.
            const std::string text = textField(*body, "body");
            if (trimmed(text).empty())
                return sendError(response, 400, "A message needs a body");
            std::int64_t replyTo = 0;
            // A missing replyToId and an explicit null both mean "not a reply". Any other value
            // must be the id of a message that is in this circle now, so quotes cannot reach into
            // another circle.
            if (const Json &r = field(*body, "replyToId"); !r.is_null()) {
                const bool known = r.is_number_integer() && std::any_of(c->messages.begin(), c->messages.end(),
                                                                       [&](const Message &m) { return m.id == r.get<std::int64_t>(); });
                if (!known)
                    return sendError(response, 400, "replyToId is not a message of this circle");
                replyTo = r.get<std::int64_t>();
            }
            Message &m = post(data, *c, who->id, text);
            m.replyTo = replyTo;
        }
        // Writing counts as reading: the sender's mark moves to the new message and past
        // everything before it. The message was appended last, so newest() is also its id in the
        // reply.
        c->lastRead[who->id] = c->newest();
        sendJson(response, Json{{"id", c->newest()}}, 201);
    }));

    routes.Post("/svc/api/social/circles/([0-9]+)/read", inCircle(false,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response,
            Caller *who, [[maybe_unused]] Circle *c, [[maybe_unused]] const std::optional<Json> &body) {
        // Marks the circle read up to its newest message at this moment. In an empty circle the
        // mark becomes 0, which is the same as none.
        c->lastRead[who->id] = c->newest();
        sendJson(response, Json{{"ok", true}});
    }));

    routes.Post("/svc/api/social/circles/([0-9]+)/leave", inCircle(false,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response,
            Caller *who, [[maybe_unused]] Circle *c, [[maybe_unused]] const std::optional<Json> &body) {
        // The event stays in the history for the others. Messages and the read mark of the person
        // who left are kept; only the membership that gives access goes away.
        systemEvent(*who->data, *c, who->id, "left", std::nullopt, 0);
        std::erase_if(c->members, [&](const Member &m) { return m.userId == who->id; });
        sendJson(response, Json{{"ok", true}});
    }));

    routes.Post("/svc/api/social/circles/([0-9]+)/members", inCircle(true,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response,
            Caller *who, [[maybe_unused]] Circle *c, [[maybe_unused]] const std::optional<Json> &body) {
        const std::string user = textField(*body, "userId");
        const Person *p = personById(*who->data, user);
        if (!p)
            return sendError(response, 404, "No such person");
        if (c->kind == "dm")
            return sendError(response, 403, "People cannot be added to a direct chat");
        // The direction is what counts: the new member must follow the caller, while the caller
        // need not follow back. Ada can add Sam but not Okoye. Any member may add people, not just
        // the owner.
        if (!who->data->follows.contains({user, who->id}))
            return sendError(response, 403, "You can only add people who follow you back.");
        // Adding someone who is already in succeeds without a second entry or a second event, so a
        // repeated request does no harm.
        if (!c->member(user)) {
            c->members.push_back({user, "member"});
            systemEvent(*who->data, *c, who->id, "added", p->name, 0);
        }
        sendJson(response, Json{{"ok", true}});
    }));

    routes.Delete("/svc/api/social/circles/([0-9]+)/members/([^/]+)", inCircle(false,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response,
            Caller *who, [[maybe_unused]] Circle *c, [[maybe_unused]] const std::optional<Json> &body) {
        const std::string user = request.matches.str(2);
        if (!c->owner(who->id))
            return sendError(response, 403, "Only the owner can remove members");
        const Member *m = c->member(user);
        if (!m)
            return sendError(response, 404, "Not a member");
        // This also stops an owner from removing themselves; the way out for them is the leave
        // route.
        if (m->role == "owner")
            return sendError(response, 403, "The owner cannot be removed");
        const Person *p = personById(*who->data, user);
        // m points into the vector that is being changed here, so it must not be used from this
        // line on. user is a separate string and is still good.
        std::erase_if(c->members, [&](const Member &e) { return e.userId == user; });
        systemEvent(*who->data, *c, who->id, "removed", p ? std::optional(p->name) : std::nullopt, 0);
        sendJson(response, Json{{"ok", true}});
    }));

    routes.Patch("/svc/api/social/messages/([0-9]+)", onMessage(true,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response,
            Caller *who, [[maybe_unused]] Circle *c, Message *m, [[maybe_unused]] const std::optional<Json> &body) {
        // Polls and watch messages both carry a poll and cannot be edited, nor can system events.
        // A plain share can be: it gains a body, which its preview then shows.
        if (m->userId != who->id || m->poll || m->kind == "system")
            return sendError(response, 403, "You can only edit your own messages");
        const std::string text = trimmed(textField(*body, "body"));
        if (text.empty())
            return sendError(response, 400, "A message needs a body");
        m->body = text;
        m->editedAt = isoAt(nowMs(*who->data));
        sendJson(response, Json{{"editedAt", m->editedAt}});
    }));

    routes.Delete("/svc/api/social/messages/([0-9]+)", onMessage(false,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response,
            Caller *who, [[maybe_unused]] Circle *c, Message *m, [[maybe_unused]] const std::optional<Json> &body) {
        if (m->userId != who->id && !c->owner(who->id))
            return sendError(response, 403, "You can only delete your own messages");
        // The id is copied first because m points into the vector being erased from, and its
        // element changes while the others move up. Replies to the message keep their replyTo
        // number and lose the quote.
        const std::int64_t id = m->id;
        std::erase_if(c->messages, [id](const Message &e) { return e.id == id; });
        sendJson(response, Json{{"ok", true}});
    }));

    routes.Post("/svc/api/social/messages/([0-9]+)/react", onMessage(true,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response,
            Caller *who, Circle *, Message *m, [[maybe_unused]] const std::optional<Json> &body) {
        const std::string emoji = textField(*body, "emoji");
        const Json &on = field(*body, "on");
        if (emoji.empty() || emoji.size() > 64 || !on.is_boolean())
            return sendError(response, 400, "emoji and on are required");
        // Reactions are matched by the exact bytes of the emoji. A new one is appended, even when
        // the request is to turn it off, and then stays as an empty set that is not shown.
        auto it = std::find_if(m->reactions.begin(), m->reactions.end(), [&](const auto &r) { return r.first == emoji; });
        if (it == m->reactions.end())
            it = m->reactions.insert(m->reactions.end(), {emoji, {}});
        // A set makes both directions repeatable: switching on twice still counts once, and
        // switching off something never set changes nothing.
        if (on.get<bool>())
            it->second.insert(who->id);
        else
            it->second.erase(who->id);
        sendJson(response, Json{{"ok", true}});
    }));

    routes.Post("/svc/api/social/messages/([0-9]+)/poll-vote", onMessage(true,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response,
            Caller *who, [[maybe_unused]] Circle *c, Message *m, [[maybe_unused]] const std::optional<Json> &body) {
        if (!m->poll)
            return sendError(response, 400, "That message has no poll");
        const Json &option = field(*body, "optionIdx");
        // A missing optionIdx looks the same as null here, so both withdraw the vote.
        if (option.is_null()) {
            // Erasing a vote that was never cast is harmless, so no check is needed.
            m->poll->votes.erase(who->id);
        } else if (option.is_number_integer() && option.get<std::int64_t>() >= 0
                   && std::size_t(option.get<std::int64_t>()) < m->poll->options.size()) {
            m->poll->votes[who->id] = option.get<int>();
        } else {
            return sendError(response, 400, "optionIdx is not an option of this poll");
        }
        sendJson(response, Json{{"ok", true}});
    }));

    routes.Post("/svc/api/social/dm/([^/]+)", asCaller(false,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response,
            Caller *who, [[maybe_unused]] const std::optional<Json> &body) {
        const std::string other = request.matches.str(1);
        if (!personById(*who->data, other))
            return sendError(response, 404, "No such person");
        if (other == who->id)
            return sendError(response, 400, "You cannot message yourself");
        // Reuses the existing chat, whichever of the two opened it. Both must still be members:
        // once one of them has left, a new chat is made, with status 201 instead of 200.
        for (auto &[id, c] : who->data->circles)
            if (c.kind == "dm" && c.member(who->id) && c.member(other))
                return sendJson(response, Json{{"circleId", id}});
        // Neither side is an owner, and no event is posted, so a new chat starts empty.
        Circle &c = addCircle(*who->data, "dm", "", {{who->id, "member"}, {other, "member"}});
        sendJson(response, Json{{"circleId", c.id}}, 201);
    }));

    routes.Get("/svc/api/social/search-users", asCaller(false,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response,
            Caller *who, const std::optional<Json> &) {
        const std::string q = lowered(trimmed(request.has_param("q") ? request.get_param_value("q") : ""));
        Json items = Json::array();
        // An empty search gives an empty list, since the empty string would otherwise be found in
        // every name.
        if (!q.empty())
            for (const Person &p : who->data->people)
                if (p.id != who->id && (lowered(p.name).find(q) != std::string::npos || lowered(p.handle).find(q) != std::string::npos)
                    && items.size() < 20)
                    items.push_back(userJson(*who->data, p.id, origin(request)));
        sendJson(response, Json{{"items", std::move(items)}});
    }));

    routes.Get("/svc/api/social/activity", asCaller(false,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response,
            Caller *who, [[maybe_unused]] const std::optional<Json> &body) {
        sendJson(response, activityFor(*who->data, who->id, origin(request)));
    }));

    routes.Get("/svc/api/social/unread", asCaller(false,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response,
            Caller *who, [[maybe_unused]] const std::optional<Json> &body) {
        std::int64_t total = 0;
        for (const auto &[id, c] : who->data->circles)
            if (c.member(who->id))
                total += c.unreadFor(who->id);
        sendJson(response, Json{{"unread", total}});
    }));

    routes.Post("/svc/api/social/follow/([^/]+)", asCaller(false,
        [=]([[maybe_unused]] const httplib::Request &request, httplib::Response &response,
            Caller *who, [[maybe_unused]] const std::optional<Json> &body) {
        const std::string other = request.matches.str(1);
        if (other == who->id)
            return sendError(response, 400, "You can't follow yourself");
        if (!personById(*who->data, other))
            return sendError(response, 404, "No such person");
        // The set ignores a pair it already has, so following twice is fine.
        who->data->follows.insert({who->id, other});
        sendJson(response, Json{{"ok", true}});
    }));

    // Answers without a session and without a body. The request itself is what counts, as a sign
    // that a client loaded markup from a message.
    routes.Get("/social/beacon.png", [](const auto &, auto &response) { response.status = 204; });

    // The control routes look for no session. They take the lock themselves, since they do not go
    // through asCaller, and their first use of the data seeds it like any other.
    routes.Get("/__control/social/examples", [&state](const httplib::Request &, httplib::Response &response) {
        auto guard = state.lock();
        SocialData &data = socialData(state);
        const Examples &e = data.examples;
        sendJson(response, Json{{"filmClub", e.filmClub}, {"animeNights", e.animeNights}, {"family", e.family},
                                {"dmBen", e.dmBen}, {"dmMara", e.dmMara}, {"bookSwap", e.bookSwap},
                                {"edge", e.edge ? Json(e.edge) : Json(nullptr)},
                                {"encodedUserId", "u-élise 9"}, {"notFollowingAda", "u-okoye"},
                                {"followsAda", "u-sam"}});
    });

    routes.Post("/__control/social/post", [&state](const httplib::Request &request, httplib::Response &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        auto guard = state.lock();
        SocialData &data = socialData(state);
        const auto id = field(*body, "circleId");
        const auto it = id.is_number_integer() ? data.circles.find(id.get<std::int64_t>()) : data.circles.end();
        const std::string user = textField(*body, "userId");
        if (it == data.circles.end() || !it->second.member(user))
            return sendError(response, 404, "no such circle member");
        // Unlike the normal route, this leaves the user's read mark alone and accepts a message
        // without a body.
        Message &m = post(data, it->second, user, field(*body, "body").is_string() ? std::optional(textField(*body, "body")) : std::nullopt);
        // Any text is accepted as the kind. With "system" the message drops out of the unread
        // counts.
        if (field(*body, "kind").is_string())
            m.kind = textField(*body, "kind");
        sendJson(response, Json{{"id", m.id}});
    });

    routes.Post("/__control/social/seed", [&state](const httplib::Request &request, httplib::Response &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        auto guard = state.lock();
        SocialData &data = socialData(state);
        const auto id = field(*body, "circleId");
        const auto it = id.is_number_integer() ? data.circles.find(id.get<std::int64_t>()) : data.circles.end();
        const Json &count = field(*body, "count");
        if (it == data.circles.end() || !count.is_number_integer())
            return sendError(response, 400, "circleId and count are required");
        // Without a userId the messages come from the first member, which is the owner in the
        // seeded named circles.
        std::string user = textField(*body, "userId");
        if (user.empty())
            user = it->second.members.front().userId;
        // A count of zero or less adds nothing. The numbers in the texts start from 1 on each
        // call.
        for (std::int64_t i = 0; i < count.get<std::int64_t>(); ++i)
            post(data, it->second, user, "Seeded message " + std::to_string(i + 1));
        sendJson(response, Json{{"newest", it->second.newest()}});
    });

    routes.Post("/__control/social/clock", [&state](const httplib::Request &request, httplib::Response &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        auto guard = state.lock();
        // Getting the data comes first and seeds it if needed, so the seeded times are based on
        // the system clock even when this is the first request.
        SocialData &data = socialData(state);
        const Json &now = field(*body, "nowMs");
        // Anything but an integer, a missing field included, goes back to the system clock.
        // Setting the clock back does not make new messages older than existing ones, because post
        // keeps its own floor.
        if (now.is_number_integer())
            data.clockMs = now.get<std::int64_t>();
        else
            data.clockMs.reset();
        sendJson(response, Json{{"ok", true}});
    });

    routes.Get("/__control/social/state", [&state](const httplib::Request &request, httplib::Response &response) {
        auto guard = state.lock();
        SocialData &data = socialData(state);
        // A missing parameter becomes an empty string, which is not a number, so it ends in the
        // 404 below.
        const auto id = socialNumber(request.has_param("circleId") ? request.get_param_value("circleId") : "");
        const auto it = id ? data.circles.find(*id) : data.circles.end();
        if (it == data.circles.end())
            return sendError(response, 404, "no such circle");
        Json unread = Json::object();
        Json members = Json::array();
        for (const Member &m : it->second.members) {
            // Reads the counts without moving any mark, so a test can look as often as it likes.
            unread[m.userId] = it->second.unreadFor(m.userId);
            members.push_back(Json{{"userId", m.userId}, {"role", m.role}});
        }
        sendJson(response, Json{{"name", it->second.name}, {"unread", std::move(unread)}, {"members", std::move(members)},
                                {"messages", it->second.messages.size()}});
    });
}

// Built with the other namespace-scope objects before main runs. It passes on the function alone;
// no social data exists until a first call to socialData.
const AreaRegistrar socialRegistrar("social", addSocialRoutes);

// Copies the people out, so the caller keeps no references into the social data. This and the
// functions below take no lock of their own.
std::vector<PublicPerson> publicPeople(State &state)
{
    std::vector<PublicPerson> out;
    for (const Person &p : socialData(state).people)
        out.push_back({p.id, p.name, p.handle, p.useDisplayKey, p.face, p.premium});
    return out;
}

bool isFollowing(State &state, const std::string &follower, const std::string &followee)
{
    return socialData(state).follows.contains({follower, followee});
}

// Erasing a pair that is not there does nothing, so no check is needed first. The opposite
// direction is left as it is.
void stopFollowing(State &state, const std::string &follower, const std::string &followee)
{
    socialData(state).follows.erase({follower, followee});
}

namespace {
// The counterpart of messageOf without a response to write. Ids are unique across circles, so the
// first match settles the question, and a match in a circle the user is not in gives null.
Message *memberMessage(SocialData &data, std::int64_t messageId, const std::string &user)
{
    for (auto &[id, c] : data.circles)
        for (Message &m : c.messages)
            if (m.id == messageId)
                return c.member(user) ? &m : nullptr;
    return nullptr;
}
} // namespace

// Does what the react route does, for a named user. The result is an error text, and an empty
// string means success.
std::string reactAs(State &state, std::int64_t messageId, const std::string &user, const std::string &emoji, bool on)
{
    Message *m = memberMessage(socialData(state), messageId, user);
    if (!m)
        return "no such message of that member's circles";
    if (emoji.empty())
        return "emoji is required";
    auto it = std::find_if(m->reactions.begin(), m->reactions.end(), [&](const auto &r) { return r.first == emoji; });
    if (it == m->reactions.end())
        it = m->reactions.insert(m->reactions.end(), {emoji, {}});
    if (on)
        it->second.insert(user);
    else
        it->second.erase(user);
    return {};
}

// The same checks as the poll-vote route, with an empty option withdrawing the vote. The result is
// an error text, empty on success.
std::string voteAs(State &state, std::int64_t messageId, const std::string &user, std::optional<int> option)
{
    Message *m = memberMessage(socialData(state), messageId, user);
    if (!m)
        return "no such message of that member's circles";
    if (!m->poll)
        return "that message has no poll";
    if (!option) {
        m->poll->votes.erase(user);
        return {};
    }
    if (*option < 0 || std::size_t(*option) >= m->poll->options.size())
        return "optionIdx is not an option of this poll";
    m->poll->votes[user] = *option;
    return {};
}

// Adds a circle owned by Ada with the given number of new people and messages, and returns its id.
// The variety comes from remainders of i, not from chance, so equal arguments give the same
// pattern of kinds and texts.
std::int64_t addLargeCircle(State &state, int members, int messages)
{
    SocialData &data = socialData(state);
    static const char *const first[] = {"Ada", "Björn", "Chloé", "Dmitri", "Eun-ji", "Farah", "Giulia", "Hiro",
                                        "Ines", "Jonas", "Kofi", "Léa", "Mateo", "Nadia", "Oskar", "Priya"};
    static const char *const last[] = {"Lindqvist", "Okafor", "Moreau", "Tanaka", "Haddad", "Kowalski",
                                       "García", "Nguyen", "Schmidt", "Adeyemi", "O'Brien", "Petrov"};
    std::vector<Member> roster{{"u-ada", "owner"}};
    // Ids continue from the current number of people, so a second call does not repeat them. After
    // the seed there are 31 people, so 100 members become u-large31 to u-large130, and the next
    // call starts at 131.
    const std::size_t base = data.people.size();
    for (int i = 0; i < members; ++i) {
        const std::string id = "u-large" + std::to_string(base + std::size_t(i));
        // The first name changes with each step and the last name after every 16, so names start
        // to repeat after 192 people.
        data.people.push_back({id, std::string(first[i % 16]) + " " + last[(i / 16) % 12],
                               "member" + std::to_string(base + std::size_t(i)), i % 3 != 0, i % 5 ? 1 + i % 12 : 0,
                               i % 11 == 0});
        roster.push_back({id, "member"});
    }
    Circle &c = addCircle(data, "circle", "Large Circle", std::move(roster));
    c.image = 2;
    c.inviteCode = "large-circle";
    static const char *const lines[] = {
        "Anyone up for something tonight?", "Yes!", "I finally watched it. The ending!",
        "No spoilers please 🙏", "That soundtrack is still in my head, especially the piece over the final credits "
                                 "where the whole cast walks out of the harbour one by one",
        "ok", "Friday works for me 👍", "Subtitles or dub?",
        "Saw it twice, liked it more the second time. The first hour is slow but it earns every minute of it, "
        "and the last scene made the whole room go quiet.\nWorth it.",
        "Popcorn is on me 🍿", "The cinematography in the second act ❤️", "Adding it to my list",
        "Has anyone read the book? It is quite different: the brother is the one who leaves, and the town "
        "never floods. I think the film is better for the change.",
        "lol", "Can we do Sunday instead?", "Ça marche, à dimanche !"};
    const auto titles = sharedTitles();
    const std::int64_t start = nowMs(data) - 60 * 24 * kHourMs;
    // The max avoids a division by zero when no messages are asked for.
    const std::int64_t step = 60 * 24 * kHourMs / std::max(1, messages);
    // Ada writes every fourth message. The others come from the first 40 added members at most, so
    // a very large circle still has a limited set of speakers. With 100 members, i = 5 gives 35
    // and so members[36]; index 0 is Ada, hence the 1.
    const auto speaker = [&](int i) { return i % 4 == 0 ? std::string("u-ada") : c.members[std::size_t(1 + (i * 7) % std::min(members, 40))].userId; };
    for (int i = 0; i < messages; ++i) {
        const std::int64_t at = start + std::int64_t(i) * step;
        // The tests run in this order and each ends the step with continue, so an i that fits two
        // patterns becomes the first of them. Joins come at 3, 100, 197 and so on.
        if (i % 97 == 3 && members > 0) {
            systemEvent(data, c, c.members[std::size_t(1 + i % members)].userId, "joined", std::nullopt, at);
            continue;
        }
        if (i % 23 == 11) {
            Message &m = post(data, c, speaker(i), std::nullopt, at);
            m.kind = "share";
            m.refId = titles[std::size_t(i) % titles.size()];
            continue;
        }
        // The first poll is at i = 150, then one comes every 311 messages.
        if (i % 311 == 150) {
            Message &m = post(data, c, speaker(i), std::nullopt, at);
            m.kind = "poll";
            m.poll = Poll{"What do we watch this week?", {"Something new", "A classic", "Anime night"},
                          {{"u-ada", i % 3}, {c.members[1].userId, 0}}};
            continue;
        }
        // Multiplying by 5 walks through the 16 texts as 0, 5, 10, 15, 4 and so on, and uses each
        // of them once before any repeats.
        Message &m = post(data, c, speaker(i), std::string(lines[(i * 5) % 16]), at);
        // The new message is already the last one, so size() - 3 is two before it. A reply here
        // quotes across one message in between, unlike the seeded ones in Film Club.
        if (i % 15 == 7 && c.messages.size() > 3)
            m.replyTo = c.messages[c.messages.size() - 3].id;
        if (i % 41 == 9)
            m.editedAt = isoAt(at + 60'000);
        if (i % 7 == 2)
            m.reactions.push_back({"❤️", {"u-ada", c.members[1].userId}});
        // The remainder keeps the index valid in a circle of two, where it comes back to Ada.
        if (i % 19 == 5)
            m.reactions.push_back({"😂", {c.members[2 % c.members.size()].userId}});
    }
    // Only Ada and the first added member are up to date. Everyone else has no mark, so the
    // circle's history counts as unread for them, apart from system events and their own messages.
    c.lastRead = {{"u-ada", c.newest()}, {c.members[1].userId, c.newest()}};
    return c.id;
}

} // namespace devsvc::social
