#include "features/circle/data/circle_api.h"

#include "core/utils/url.h"

namespace {

constexpr char kNotOpened[] = "That circle could not be opened.";

QString circlePath(qint64 circleId)
{
    return QStringLiteral("/api/social/circles/") + QString::number(circleId);
}

QString messagePath(qint64 messageId)
{
    return QStringLiteral("/api/social/messages/") + QString::number(messageId);
}

// A user id as one path segment. One that would name another path is refused here, as the
// service would refuse an unknown person, and nothing is sent.
QString userSegment(const QString &userId)
{
    const auto segment = pathSegment(userId);
    if (!segment)
        throw ApiException(QStringLiteral("Not found"), 404);
    return *segment;
}

// A list bare or under "items".
template<typename Record>
QList<Record> listOf(const Json &answer)
{
    const Json &list = answer.is_object() ? jsonAt(answer, "items") : answer;
    return jsonObjectRowsOf<Record>(list, "items");
}

Json nameBody(const QString &name)
{
    Json body = Json::object();
    body["name"] = name.trimmed().toStdString();
    return body;
}

Json refBody(qint64 contentId, bool watch)
{
    Json body = Json::object();
    if (watch)
        body["watch"] = true;
    body["refType"] = "content";
    body["refId"] = contentId;
    return body;
}

} // namespace

MessagePage MessagePage::fromJson(const Json &answer)
{
    MessagePage page;
    if (!answer.is_object())
        return page;
    page.items = jsonObjectRowsOf<CircleMessage>(jsonAt(answer, "items"), "items");
    page.hasMore = jsonBool(answer, "hasMore");
    page.seenBy = jsonObjectRowsOf<SocialUser>(jsonAt(answer, "seenBy"), "seenBy");
    return page;
}

namespace CircleApi {

Json pollBody(const QString &question, const QStringList &options)
{
    Json kept = Json::array();
    for (const QString &option : options)
        if (const QString trimmed = option.trimmed(); !trimmed.isEmpty())
            kept.push_back(trimmed.toStdString());
    Json poll = Json::object();
    poll["question"] = question.trimmed().toStdString();
    poll["options"] = std::move(kept);
    Json body = Json::object();
    body["poll"] = std::move(poll);
    return body;
}

std::optional<qint64> createdId(const Json &answer)
{
    if (!answer.is_object())
        return std::nullopt;
    if (const auto id = jsonWhole(answer, "id"))
        return id;
    if (const Json &circle = jsonAt(answer, "circle"); circle.is_object())
        return jsonWhole(circle, "id");
    return std::nullopt;
}

std::optional<qint64> dmId(const Json &answer)
{
    if (!answer.is_object())
        return std::nullopt;
    if (const auto id = jsonWhole(answer, "id"))
        return id;
    if (const auto id = jsonWhole(answer, "circleId"))
        return id;
    if (const Json &circle = jsonAt(answer, "circle"); circle.is_object())
        return jsonWhole(circle, "id");
    return std::nullopt;
}

qint64 unreadOf(const Json &answer)
{
    if (!answer.is_object())
        return 0;
    return jsonWhole(answer, "unread").value_or(0);
}

QCoro::Task<QList<CircleListItem>> circles(ApiClient &client)
{
    const ApiClient::JsonPtr answer = co_await client.getJsonShared(QStringLiteral("/api/social/circles"));
    co_return listOf<CircleListItem>(*answer);
}

QCoro::Task<std::optional<qint64>> create(QString name, ApiClient &client)
{
    Json body = nameBody(name);
    const Json answer = co_await client.postJson(QStringLiteral("/api/social/circles"), std::move(body));
    co_return createdId(answer);
}

QCoro::Task<CircleDetail> detail(qint64 circleId, ApiClient &client)
{
    const Json answer = co_await client.getJson(circlePath(circleId));
    if (!answer.is_object())
        throw ApiException(QString::fromLatin1(kNotOpened));
    co_return CircleDetail::fromJson(answer);
}

QCoro::Task<void> rename(qint64 circleId, QString name, ApiClient &client)
{
    Json body = nameBody(name);
    co_await client.patchJson(circlePath(circleId), std::move(body));
}

QCoro::Task<MessagePage> messages(qint64 circleId, std::optional<qint64> before, ApiClient &client)
{
    QueryItems query;
    if (before)
        query.append({QStringLiteral("before"), QString::number(*before)});
    const Json answer = co_await client.getJson(circlePath(circleId) + QStringLiteral("/messages"), query);
    co_return MessagePage::fromJson(answer);
}

QCoro::Task<void> send(qint64 circleId, QString body, std::optional<qint64> replyToId, ApiClient &client)
{
    Json out = Json::object();
    out["body"] = body.trimmed().toStdString();
    if (replyToId)
        out["replyToId"] = *replyToId;
    co_await client.postJson(circlePath(circleId) + QStringLiteral("/messages"), std::move(out));
}

QCoro::Task<void> sendShare(qint64 circleId, qint64 contentId, ApiClient &client)
{
    Json body = refBody(contentId, false);
    co_await client.postJson(circlePath(circleId) + QStringLiteral("/messages"), std::move(body));
}

QCoro::Task<void> sendWatch(qint64 circleId, qint64 contentId, ApiClient &client)
{
    Json body = refBody(contentId, true);
    co_await client.postJson(circlePath(circleId) + QStringLiteral("/messages"), std::move(body));
}

QCoro::Task<void> sendPoll(qint64 circleId, QString question, QStringList options, ApiClient &client)
{
    Json body = pollBody(question, options);
    co_await client.postJson(circlePath(circleId) + QStringLiteral("/messages"), std::move(body));
}

QCoro::Task<void> markRead(qint64 circleId, ApiClient &client)
{
    co_await client.postJson(circlePath(circleId) + QStringLiteral("/read"));
}

QCoro::Task<void> leave(qint64 circleId, ApiClient &client)
{
    co_await client.postJson(circlePath(circleId) + QStringLiteral("/leave"));
}

QCoro::Task<void> addMember(qint64 circleId, QString userId, ApiClient &client)
{
    Json body = Json::object();
    body["userId"] = userId.toStdString();
    co_await client.postJson(circlePath(circleId) + QStringLiteral("/members"), std::move(body));
}

QCoro::Task<void> removeMember(qint64 circleId, QString userId, ApiClient &client)
{
    const QString path = circlePath(circleId) + QStringLiteral("/members/") + userSegment(userId);
    co_await client.deleteJson(path);
}

QCoro::Task<std::optional<QString>> editMessage(qint64 messageId, QString body, ApiClient &client)
{
    Json out = Json::object();
    out["body"] = body.trimmed().toStdString();
    const Json answer = co_await client.patchJson(messagePath(messageId), std::move(out));
    if (!answer.is_object())
        co_return std::nullopt;
    co_return jsonOptionalText(answer, "editedAt");
}

QCoro::Task<void> deleteMessage(qint64 messageId, ApiClient &client)
{
    co_await client.deleteJson(messagePath(messageId));
}

QCoro::Task<void> react(qint64 messageId, QString emoji, bool on, ApiClient &client)
{
    Json body = Json::object();
    body["emoji"] = emoji.toStdString();
    body["on"] = on;
    co_await client.postJson(messagePath(messageId) + QStringLiteral("/react"), std::move(body));
}

QCoro::Task<void> votePoll(qint64 messageId, std::optional<qint64> optionIdx, ApiClient &client)
{
    Json body = Json::object();
    body["optionIdx"] = optionIdx ? Json(*optionIdx) : Json(nullptr);
    co_await client.postJson(messagePath(messageId) + QStringLiteral("/poll-vote"), std::move(body));
}

QCoro::Task<std::optional<qint64>> openDm(QString userId, ApiClient &client)
{
    const QString path = QStringLiteral("/api/social/dm/") + userSegment(userId);
    const Json answer = co_await client.postJson(path);
    co_return dmId(answer);
}

QCoro::Task<QList<SocialUser>> searchUsers(QString query, ApiClient &client)
{
    QueryItems items;
    items.append({QStringLiteral("q"), query.trimmed()});
    const Json answer = co_await client.getJson(QStringLiteral("/api/social/search-users"), items);
    co_return listOf<SocialUser>(answer);
}

namespace {

const QString kActivityPath = QStringLiteral("/api/social/activity");

// The inbox reads the feed for its newest item and the feed page reads it again as it opens:
// while the client hands out the same document, its items are the ones read last time.
QList<ActivityItem> activityOf(const ApiClient::JsonPtr &answer)
{
    thread_local std::weak_ptr<const Json> readDocument;
    thread_local QList<ActivityItem> readItems;
    if (const ApiClient::JsonPtr last = readDocument.lock(); last && last == answer)
        return readItems;
    QList<ActivityItem> items = listOf<ActivityItem>(*answer);
    readDocument = answer;
    readItems = items;
    return items;
}

} // namespace

QCoro::Task<QList<ActivityItem>> activity(ApiClient &client)
{
    // Read in place: the feed is large, and a copy of it would cost more than reading it.
    const ApiClient::JsonPtr answer = co_await client.getJsonShared(kActivityPath);
    QList<ActivityItem> items = activityOf(answer);
    co_return items;
}

std::optional<ActivityInMemory> activityInMemory(ApiClient &client)
{
    ApiClient::JsonPtr answer = client.freshInMemory(kActivityPath);
    if (!answer)
        return std::nullopt;
    try {
        QList<ActivityItem> items = activityOf(answer);
        return ActivityInMemory{std::move(answer), std::move(items)};
    } catch (const std::exception &) {
        // The press's own read reports it.
        return std::nullopt;
    }
}

QCoro::Task<qint64> unread(ApiClient &client)
{
    const Json answer = co_await client.getJson(QStringLiteral("/api/social/unread"));
    co_return unreadOf(answer);
}

} // namespace CircleApi
