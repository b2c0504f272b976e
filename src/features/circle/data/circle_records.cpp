/*
 * Converts the service's JSON into plain value records and back, and derives the texts shown for
 * them. The fromJson readers build nested records through one another, from a message down to its
 * author, poll, quote and reactions, and the toJson writers produce a form those same readers
 * accept from the cache. Times stay as the service's text and are parsed when a day or a clock
 * label is asked for. Labels, excerpts and links are likewise computed on each call, and no state
 * is shared between records.
 */
#include "features/circle/data/circle_records.h"

#include "core/site/site.h"
#include "core/utils/format.h"
#include "core/utils/url.h"

namespace {

// An object tested by kind: anything else counts as absent, without an error.
const Json *objectOrNone(const Json &value)
{
    // The pointer borrows from the given JSON, so it must not outlive that document.
    return value.is_object() ? &value : nullptr;
}

QString trimmedText(const Json &object, const char *key)
{
    return jsonText(object, key).trimmed();
}

qint64 whole(const Json &object, const char *key, qint64 fallback = 0)
{
    // The fallback stands in for a missing or null number; a value of another kind still throws.
    return jsonWhole(object, key).value_or(fallback);
}

void putOptional(Json &out, const char *key, const std::optional<QString> &value)
{
    // An absent value leaves its key out, which the readers turn back into an absent value.
    if (value)
        out[key] = value->toStdString();
}

Json text(const QString &value)
{
    // toStdString() gives UTF-8, the encoding JSON text is kept in.
    return value.toStdString();
}

} // namespace

std::optional<QDateTime> parseServiceTime(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Accepts fractions of a second. Text with "Z" or an offset keeps that zone; Qt takes text
    // without one as local time.
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

SocialUser SocialUser::fromJson(const Json &object)
{
    SocialUser user;
    user.id = jsonText(object, "id");
    user.name = trimmedText(object, "name");
    user.handle = jsonOptionalText(object, "displayUsername");
    // The plain username is a fallback for when the display form is absent.
    if (!user.handle)
        user.handle = jsonOptionalText(object, "username");
    user.image = jsonOptionalText(object, "image");
    user.premium = jsonBool(object, "premium");
    return user;
}

SocialUser SocialUser::avatarFromJson(const Json &object)
{
    SocialUser user;
    user.name = jsonText(object, "name");
    user.image = jsonOptionalText(object, "image");
    return user;
}

Json SocialUser::toJson() const
{
    Json out = Json::object();
    out["id"] = text(id);
    out["name"] = text(name);
    // Written under the first key fromJson tries, so a handle that came from "username" is
    // restored from the cache just the same.
    putOptional(out, "displayUsername", handle);
    putOptional(out, "image", image);
    out["premium"] = premium;
    return out;
}

QString SocialUser::label() const
{
    // A handle made of spaces alone counts as missing, so the name gets its turn.
    const QString trimmedHandle = handle.value_or(QString()).trimmed();
    if (!trimmedHandle.isEmpty())
        return trimmedHandle;
    if (!name.isEmpty())
        return name;
    return QStringLiteral("Someone");
}

QString SocialUser::initial() const
{
    // label() ends in a fixed word, so the text passed on is not empty.
    return displayInitial(label());
}

MessageReaction MessageReaction::fromJson(const Json &object)
{
    return {jsonText(object, "emoji"), whole(object, "count"), jsonBool(object, "mine")};
}

Json MessageReaction::toJson() const
{
    Json out = Json::object();
    out["emoji"] = text(emoji);
    out["count"] = count;
    out["mine"] = mine;
    return out;
}

MessageQuote MessageQuote::fromJson(const Json &object)
{
    return {whole(object, "id"), trimmedText(object, "author"), trimmedText(object, "excerpt")};
}

Json MessageQuote::toJson() const
{
    Json out = Json::object();
    out["id"] = id;
    out["author"] = text(author);
    out["excerpt"] = text(excerpt);
    return out;
}

MessagePoll MessagePoll::fromJson(const Json &object)
{
    MessagePoll poll;
    poll.question = jsonText(object, "question");
    for (const Json &option : jsonListOf(jsonAt(object, "options"), "options"))
        if (option.is_object())
            poll.options.append({jsonText(option, "label"), whole(option, "votes")});
    // Not checked against the number of options: withVote() compares it with each index, so a
    // value outside the list matches no option.
    poll.myVote = jsonWhole(object, "myVote");
    poll.totalVotes = whole(object, "totalVotes");
    return poll;
}

Json MessagePoll::toJson() const
{
    Json out = Json::object();
    out["question"] = text(question);
    Json list = Json::array();
    for (const PollOption &option : options) {
        Json o = Json::object();
        o["label"] = text(option.label);
        o["votes"] = option.votes;
        list.push_back(std::move(o));
    }
    out["options"] = std::move(list);
    // Written as an explicit null when there is no vote; jsonWhole reads that back as none.
    out["myVote"] = myVote ? Json(*myVote) : Json(nullptr);
    out["totalVotes"] = totalVotes;
    return out;
}

// Works out the new counts locally on a copy, without asking the service. With votes 3 and 5, a
// total of 8 and the viewer on option 0, choosing option 1 gives 2 and 6 with the total still 8,
// while withdrawing gives 2 and 5 with a total of 7.
MessagePoll MessagePoll::withVote(std::optional<qint64> optionIdx) const
{
    if (optionIdx == myVote)
        return *this;
    MessagePoll next = *this;
    for (qsizetype i = 0; i < next.options.size(); ++i) {
        if (optionIdx && i == *optionIdx)
            next.options[i].votes += 1;
        if (myVote && i == *myVote)
            next.options[i].votes -= 1;
    }
    // The total counts voters, so it moves when a vote appears or disappears and stays put when
    // one moves between options.
    if (!myVote && optionIdx)
        next.totalVotes += 1;
    else if (myVote && !optionIdx)
        next.totalVotes -= 1;
    next.myVote = optionIdx;
    return next;
}

MessageRef MessageRef::fromJson(const Json &object)
{
    MessageRef ref;
    ref.type = jsonText(object, "type");
    // A missing id becomes 0, which openable() refuses, so such a card does not open.
    ref.id = whole(object, "id");
    ref.title = jsonOptionalText(object, "title");
    ref.image = jsonOptionalText(object, "image");
    ref.subtitle = jsonOptionalText(object, "subtitle");
    ref.meta = jsonOptionalText(object, "meta");
    ref.description = jsonOptionalText(object, "description");
    return ref;
}

Json MessageRef::toJson() const
{
    Json out = Json::object();
    out["type"] = text(type);
    out["id"] = id;
    putOptional(out, "title", title);
    putOptional(out, "image", image);
    putOptional(out, "subtitle", subtitle);
    putOptional(out, "meta", meta);
    putOptional(out, "description", description);
    return out;
}

// Builds the English line for a membership event: actor "A", event "added" and target " B " give
// "A added B". The names are read before the event is looked at, so a name of the wrong JSON kind
// throws even for an unknown event.
std::optional<QString> CircleMessage::systemSentence(const Json &system)
{
    const QString actor = jsonOptionalText(system, "actor").value_or(QStringLiteral("Someone")).trimmed();
    const std::optional<QString> target = jsonOptionalText(system, "target");
    const QString targetText = target ? target->trimmed() : QStringLiteral("someone");
    const Json &event = jsonAt(system, "event");
    // An event that is not text gives no sentence instead of an error, unlike the strict fields.
    if (!event.is_string())
        return std::nullopt;
    const QString name = toQString(event);
    if (name == QLatin1String("joined"))
        return actor + QStringLiteral(" joined the circle");
    if (name == QLatin1String("left"))
        return actor + QStringLiteral(" left the circle");
    if (name == QLatin1String("added"))
        return actor + QStringLiteral(" added ") + targetText;
    if (name == QLatin1String("removed"))
        return actor + QStringLiteral(" removed ") + targetText;
    return std::nullopt;
}

CircleMessage CircleMessage::fromJson(const Json &object)
{
    CircleMessage m;
    m.id = whole(object, "id");
    m.userId = jsonText(object, "userId");
    m.author = SocialUser::fromJson(jsonObjectOf(jsonAt(object, "author"), "author"));
    m.kind = jsonText(object, "kind", QStringLiteral("text"));
    m.body = jsonOptionalText(object, "body");
    // An answer carries a "system" object, while the cache holds the finished sentence under
    // "systemLine". Both forms are accepted here, and the object takes precedence when present.
    if (const Json *system = objectOrNone(jsonAt(object, "system")))
        m.systemLine = systemSentence(*system);
    else
        m.systemLine = jsonOptionalText(object, "systemLine");
    if (const Json *ref = objectOrNone(jsonAt(object, "ref")))
        m.ref = MessageRef::fromJson(*ref);
    if (const Json *poll = objectOrNone(jsonAt(object, "poll")))
        m.poll = MessagePoll::fromJson(*poll);
    if (const Json *quote = objectOrNone(jsonAt(object, "replyTo")))
        m.replyTo = MessageQuote::fromJson(*quote);
    m.editedAt = jsonOptionalText(object, "editedAt");
    m.reactions = jsonObjectRowsOf<MessageReaction>(jsonAt(object, "reactions"), "reactions");
    // Kept as raw text, so it survives the cache unchanged and a malformed time does not fail the
    // message.
    m.createdAt = jsonText(object, "createdAt");
    return m;
}

Json CircleMessage::toJson() const
{
    Json out = Json::object();
    out["id"] = id;
    out["userId"] = text(userId);
    out["author"] = author.toJson();
    out["kind"] = text(kind);
    putOptional(out, "body", body);
    // The sentence is stored in place of the "system" object it came from; fromJson takes it up
    // through its second branch.
    putOptional(out, "systemLine", systemLine);
    if (ref)
        out["ref"] = ref->toJson();
    if (poll)
        out["poll"] = poll->toJson();
    if (replyTo)
        out["replyTo"] = replyTo->toJson();
    putOptional(out, "editedAt", editedAt);
    Json list = Json::array();
    for (const MessageReaction &reaction : reactions)
        list.push_back(reaction.toJson());
    out["reactions"] = std::move(list);
    out["createdAt"] = text(createdAt);
    return out;
}

bool CircleMessage::hasBody() const
{
    // A body of nothing but whitespace counts as none, though the field itself keeps its original
    // text.
    return body && !body->trimmed().isEmpty();
}

QString CircleMessage::excerpt() const
{
    const QString trimmed = body.value_or(QString()).trimmed();
    if (!trimmed.isEmpty()) {
        if (trimmed.size() <= kExcerptLength)
            return trimmed;
        // Leaves room for the ellipsis: a text of 100 UTF-16 units is cut to 79 and ends up at 80.
        // If unit 79 is the first half of a surrogate pair, the cut moves to 78 and the result has
        // 79.
        qsizetype cut = kExcerptLength - 1;
        // An emoji or another character outside the basic plane is never cut in half.
        if (trimmed.at(cut - 1).isHighSurrogate())
            --cut;
        return trimmed.left(cut) + QChar(0x2026);
    }
    // Without text, the message is named by what it carries. A watch message that has no poll
    // lands here too and shows its title, if it has one.
    if (!poll) {
        if (ref && ref->title)
            return *ref->title;
        return QStringLiteral("Shared a title");
    }
    return isWatch() ? QStringLiteral("Watch together") : QStringLiteral("Poll");
}

std::optional<QDate> CircleMessage::day(const QTimeZone &zone) const
{
    const auto at = parseServiceTime(createdAt);
    if (!at)
        return std::nullopt;
    // The zone is applied before the date is taken, because the day can differ: 23:30 UTC is
    // already the next day at UTC+2.
    return at->toTimeZone(zone).date();
}

QString CircleMessage::timeLabel(const QTimeZone &zone) const
{
    const auto at = parseServiceTime(createdAt);
    if (!at)
        return {};
    const QTime local = at->toTimeZone(zone).time();
    // The remainder is 0 at midnight and at noon, and both are shown as 12: 0:05 gives "12:05 AM",
    // 12:05 gives "12:05 PM" and 21:05 gives "9:05 PM".
    const int hour = local.hour() % 12 == 0 ? 12 : local.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(hour)
        .arg(local.minute(), 2, 10, QLatin1Char('0'))
        .arg(local.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

CircleMember CircleMember::fromJson(const Json &object)
{
    // The person's fields and the role sit side by side in one object, so the same object feeds
    // both.
    return {SocialUser::fromJson(object), jsonText(object, "role", QStringLiteral("member"))};
}

CircleDetail CircleDetail::fromJson(const Json &object)
{
    CircleDetail d;
    d.id = whole(object, "id");
    d.kind = jsonText(object, "kind", QStringLiteral("circle"));
    d.name = trimmedText(object, "name");
    d.image = jsonOptionalText(object, "image");
    d.inviteCode = jsonOptionalText(object, "inviteCode");
    d.isOwner = jsonBool(object, "isOwner");
    d.members = jsonObjectRowsOf<CircleMember>(jsonAt(object, "members"), "members");
    return d;
}

std::optional<QString> CircleDetail::inviteUrl(const QString &origin) const
{
    if (!inviteCode || inviteCode->isEmpty())
        return std::nullopt;
    // The code is the service's, but it lands in a link the viewer shares: one encoded segment.
    const auto segment = pathSegment(*inviteCode);
    // A code that cannot form a single path segment yields no link, rather than one that leads to
    // another path.
    if (!segment)
        return std::nullopt;
    return origin + QStringLiteral("/circles/join/") + *segment;
}

std::optional<QString> CircleDetail::inviteUrl() const
{
    return inviteUrl(serviceOrigin());
}

CircleListItem CircleListItem::fromJson(const Json &object)
{
    CircleListItem row;
    row.id = whole(object, "id");
    row.kind = jsonText(object, "kind", QStringLiteral("circle"));
    row.name = trimmedText(object, "name");
    row.image = jsonOptionalText(object, "image");
    row.memberCount = whole(object, "memberCount");
    // Entries that are not objects are skipped, so one bad face does not cost the whole inbox.
    for (const Json &face : jsonListOf(jsonAt(object, "memberAvatars"), "memberAvatars"))
        if (face.is_object())
            row.memberAvatars.append(SocialUser::avatarFromJson(face));
    row.unread = whole(object, "unread");
    row.isOwner = jsonBool(object, "isOwner");
    // The nested object is flattened into three separate fields, and each may be absent by itself.
    if (const Json *last = objectOrNone(jsonAt(object, "lastMessage"))) {
        row.lastAuthor = jsonOptionalText(*last, "author");
        row.lastPreview = jsonOptionalText(*last, "preview");
        row.lastAt = jsonOptionalText(*last, "at");
    }
    return row;
}

Json CircleListItem::toJson() const
{
    Json out = Json::object();
    out["id"] = id;
    out["kind"] = text(kind);
    out["name"] = text(name);
    putOptional(out, "image", image);
    out["memberCount"] = memberCount;
    Json faces = Json::array();
    // Writes just the two fields avatarFromJson reads; the faces have no id, handle or premium
    // flag to keep.
    for (const SocialUser &face : memberAvatars) {
        Json o = Json::object();
        o["name"] = text(face.name);
        putOptional(o, "image", face.image);
        faces.push_back(std::move(o));
    }
    out["memberAvatars"] = std::move(faces);
    out["unread"] = unread;
    out["isOwner"] = isOwner;
    // The nested object is rebuilt as soon as one of its parts exists, so a preview without an
    // author survives the cache. With none of them the key is left out.
    if (lastAuthor || lastPreview || lastAt) {
        Json last = Json::object();
        putOptional(last, "author", lastAuthor);
        putOptional(last, "preview", lastPreview);
        putOptional(last, "at", lastAt);
        out["lastMessage"] = std::move(last);
    }
    return out;
}

QString CircleListItem::initial() const
{
    return displayInitial(name);
}

// A circle names the writer and a direct chat does not: author "A" with preview "hi" gives "A: hi"
// in a circle and "hi" in a direct chat. A blank preview counts as no message and gives a prompt
// instead, and a blank author drops the prefix.
QString CircleListItem::subtitle() const
{
    const QString preview = lastPreview.value_or(QString()).trimmed();
    if (preview.isEmpty())
        return isDm() ? QStringLiteral("Say something") : QStringLiteral("No messages yet");
    const QString author = lastAuthor.value_or(QString()).trimmed();
    if (!author.isEmpty() && !isDm())
        return author + QStringLiteral(": ") + preview;
    return preview;
}
