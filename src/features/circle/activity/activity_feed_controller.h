#pragma once

#include "core/api/api_client.h"
#include "features/circle/activity/activity_entries.h"
#include "features/circle/activity/activity_feed_model.h"
#include "features/circle/data/activity_records.h"
#include "features/circle/room/room_services.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The friends' activity page: the items of the last good load, grouped and sectioned by local day
// each time they change, the people followed back from this page and the one follow in flight.
// Nothing is stored on the machine. Every wait is followed by a check that the page still exists.
class ActivityFeedController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Where titles, profiles, chats and messages are opened from.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(ActivityFeedModel *lines READ lines CONSTANT)
    // "loading", "error", "empty" or "feed".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    using Action = std::function<void()>;

    explicit ActivityFeedController(QObject *parent = nullptr);
    ~ActivityFeedController() override;

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    ActivityFeedModel *lines() const { return m_lines; }
    QString phase() const;
    bool refreshing() const { return m_refreshing > 0; }

    // The page's state, for tests.
    const std::optional<QList<ActivityItem>> &items() const { return m_items; }
    bool hasError() const { return m_error; }
    const QSet<QString> &followedIds() const { return m_followed; }
    const std::optional<QString> &followingId() const { return m_following; }
    const QList<ActivityEntry> &entries() const { return m_entries; }

    // What an item opens: its title, a joined circle's chat, else its actor's profile; empty
    // when there is nothing to open.
    Action openFor(const ActivityItem &item) const;
    // The user's public profile; empty without a handle.
    Action openProfileOf(const std::optional<SocialUser> &user) const;

    // Opening: the first load.
    Q_INVOKABLE void start();
    // Made ahead of its opening, unseen: the lines the client's memory cache holds now, else the
    // loading view; nothing asked of the service until start().
    Q_INVOKABLE void prepare();
    // Pull-to-refresh; the spinner stays until the load ends.
    Q_INVOKABLE void refresh();
    // The error view's Retry: the skeleton again, and a load.
    Q_INVOKABLE void retry();
    // The actions of the line at index.
    Q_INVOKABLE void open(int index);
    Q_INVOKABLE void openProfile(int index);
    Q_INVOKABLE void openLine(int index, int item);
    Q_INVOKABLE void followBack(int index);
    Q_INVOKABLE void toggle(int index);

    // The steps, awaitable for tests.
    QCoro::Task<void> load();
    QCoro::Task<void> follow(SocialUser user);

signals:
    void viewChanged();
    void changed();
    void refreshingChanged();
    // The feed was opened: its page is up.
    void started();

private:
    void rebuild();
    const ActivityGroup *groupAt(int index) const;
    struct LineSource;
    QVariantMap lineOf(const LineSource &source, int index) const;
    std::optional<QString> userNow() const;

    RoomServices m_services;
    QPointer<QQuickItem> m_view;
    ActivityFeedModel *m_lines = nullptr;
    bool m_started = false;
    bool m_prepared = false;
    // The cached answer the lines made ahead were read from, until the page starts.
    ApiClient::JsonPtr m_aheadAnswer;

    std::optional<QList<ActivityItem>> m_items;
    bool m_error = false;
    QSet<QString> m_followed;
    std::optional<QString> m_following;
    QSet<QString> m_expanded;
    QList<ActivityEntry> m_entries;
    quint64 m_loads = 0;
    int m_refreshing = 0;
};
