#pragma once

#include "core/api/api_client.h"
#include "features/circle/data/activity_records.h"
#include "features/circle/data/circle_records.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One page of a chat, newest last as the service sends it.
struct MessagePage
{
    bool hasMore = false;
    QList<CircleMessage> items;
    QList<SocialUser> seenBy;

    static MessagePage fromJson(const Json &answer);
};

// The circles endpoints under "/api/social/": stateless calls over one API client. Nothing is
// caught here: ApiException and FormatError reach the caller. Ids are written in decimal; a user
// id goes into the path as one encoded segment, and an id that cannot be one (empty, "." or
// "..") fails as a 404 without a request.
namespace CircleApi {

QCoro::Task<QList<CircleListItem>> circles(ApiClient &client = api());
QCoro::Task<std::optional<qint64>> create(QString name, ApiClient &client = api());
// A reply that is not an object fails with "That circle could not be opened.".
QCoro::Task<CircleDetail> detail(qint64 circleId, ApiClient &client = api());
QCoro::Task<void> rename(qint64 circleId, QString name, ApiClient &client = api());
QCoro::Task<MessagePage> messages(qint64 circleId, std::optional<qint64> before = std::nullopt,
                                  ApiClient &client = api());
QCoro::Task<void> send(qint64 circleId, QString body, std::optional<qint64> replyToId = std::nullopt,
                       ApiClient &client = api());
QCoro::Task<void> sendShare(qint64 circleId, qint64 contentId, ApiClient &client = api());
QCoro::Task<void> sendWatch(qint64 circleId, qint64 contentId, ApiClient &client = api());
QCoro::Task<void> sendPoll(qint64 circleId, QString question, QStringList options, ApiClient &client = api());
QCoro::Task<void> markRead(qint64 circleId, ApiClient &client = api());
QCoro::Task<void> leave(qint64 circleId, ApiClient &client = api());
QCoro::Task<void> addMember(qint64 circleId, QString userId, ApiClient &client = api());
QCoro::Task<void> removeMember(qint64 circleId, QString userId, ApiClient &client = api());
// The edit time the service reports, if any.
QCoro::Task<std::optional<QString>> editMessage(qint64 messageId, QString body, ApiClient &client = api());
QCoro::Task<void> deleteMessage(qint64 messageId, ApiClient &client = api());
QCoro::Task<void> react(qint64 messageId, QString emoji, bool on, ApiClient &client = api());
// No option withdraws the viewer's vote.
QCoro::Task<void> votePoll(qint64 messageId, std::optional<qint64> optionIdx, ApiClient &client = api());
QCoro::Task<std::optional<qint64>> openDm(QString userId, ApiClient &client = api());
QCoro::Task<QList<SocialUser>> searchUsers(QString query, ApiClient &client = api());
QCoro::Task<QList<ActivityItem>> activity(ApiClient &client = api());
// The feed as activity() would read it from the client's memory cache now, without asking the
// service: none when the cache holds no fresh answer (or one that does not read). The answer it
// was read from comes with it, to tell later whether the cache still holds the same.
struct ActivityInMemory {
    ApiClient::JsonPtr answer;
    QList<ActivityItem> items;
};
std::optional<ActivityInMemory> activityInMemory(ApiClient &client = api());
QCoro::Task<qint64> unread(ApiClient &client = api());

// The readers and bodies of the calls (exposed for tests).
Json pollBody(const QString &question, const QStringList &options);
std::optional<qint64> createdId(const Json &answer);
std::optional<qint64> dmId(const Json &answer);
qint64 unreadOf(const Json &answer);

} // namespace CircleApi
