#pragma once

#include "core/telemetry/scheduler.h"
#include "features/circle/data/activity_records.h"
#include "features/circle/data/circle_records.h"
#include "features/circle/inbox/inbox_rows_model.h"
#include "features/circle/room/room_services.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class PreparedPage;
class QuietMoment;

// The state of one open inbox: the circles (from the offline copy, then the service), the newest
// activity, the search with its people results, and the circle whose chat the wide pane shows.
// Every wait is followed by a check that the inbox still exists; one that has gone drops what
// arrives. Answers asked for one user are never shown or saved once another is signed in.
class InboxController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Where chats, sheets and pages are opened from.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(InboxRowsModel *rows READ rows CONSTANT)
    // "skeleton", "failed" or "list".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    // The centred text under the rows ("No circle by that name.", "Nobody by that name."), or "".
    Q_PROPERTY(QString note READ note NOTIFY changed)
    // Whether the empty state follows the rows; its texts follow the viewer's sign-in.
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool searchOpen READ searchOpen NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(qint64 selectedId READ selectedId NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY selectionChanged)
    Q_PROPERTY(int selectedMemberCount READ selectedMemberCount NOTIFY selectionChanged)

public:
    static constexpr qint64 kSearchPauseMs = 300;

    explicit InboxController(QObject *parent = nullptr);
    ~InboxController() override;

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    InboxRowsModel *rows() const { return m_rows; }
    QString phase() const;
    QString note() const { return m_note; }
    bool showEmpty() const { return m_showEmpty; }
    bool signedIn() const;
    bool searchOpen() const { return m_searchOpen; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    bool refreshing() const { return m_refreshing > 0; }
    qint64 selectedId() const { return m_selected ? m_selected->id : 0; }
    QString selectedName() const { return m_selected ? m_selected->name : QString(); }
    int selectedMemberCount() const { return m_selected ? int(m_selected->memberCount) : -1; }

    // The inbox's state, for tests.
    const std::optional<QList<CircleListItem>> &circles() const { return m_circles; }
    const std::optional<QList<SocialUser>> &people() const { return m_people; }
    bool failed() const { return m_failed; }
    // The feed's screen made ahead and not opened yet, or null.
    QQuickItem *preparedFeedScreen() const;

    // Opening: the offline copy and the service together.
    Q_INVOKABLE void start();
    // Made ahead of its opening, unseen: the rows of the offline copy, nothing asked of the
    // service. start() then shows what an inbox made at that moment would.
    Q_INVOKABLE void prepare();
    // Pull-to-refresh: the memory cache is emptied first, so a pull always reaches the service.
    Q_INVOKABLE void refresh();
    // The failure view's Retry: the skeleton again, and a load.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void toggleSearch();
    // A tap on the row at index.
    Q_INVOKABLE void openRow(int index);
    Q_INVOKABLE void signIn();
    // The "New circle" button.
    Q_INVOKABLE void newCircle();
    // From here on the feed's page is made ahead whenever the open inbox is quiet, so that the
    // Activity row only pushes it.
    Q_INVOKABLE void prepareFeedAhead();
    // An inbox made ahead makes its feed's page with it, for the navigator of stack: opened, the
    // Activity row is then at hand at once.
    void prepareFeedIn(QQuickItem *stack);

    // The steps, awaitable for tests.
    QCoro::Task<void> hydrate();
    QCoro::Task<void> load();
    QCoro::Task<void> openCircle(CircleListItem circle);
    QCoro::Task<void> openDm(SocialUser user);
    QCoro::Task<void> create();
    QCoro::Task<void> signInTask();

signals:
    void viewChanged();
    void changed();
    void refreshingChanged();
    void selectionChanged();
    // The search field opened: it takes the keyboard focus.
    void searchOpened();
    // The inbox was opened: its page is up.
    void started();

private:
    QList<CircleListItem> visibleCircles() const;
    void rebuild();
    void search(QString query);
    // Pushes a chat page and waits until it is closed; false when it could not be pushed.
    QCoro::Task<bool> pushChat(qint64 circleId, std::optional<QString> name, std::optional<qint64> memberCount);
    void showDmError(const QString &title, const QString &detail, bool info);
    std::optional<QString> userNow() const;
    void onUserChanged();
    // The feed's page is made ahead once the open inbox is quiet, for its Activity row.
    void prepareFeedWhenQuiet();

    RoomServices m_services;
    QPointer<QQuickItem> m_view;
    InboxRowsModel *m_rows = nullptr;
    bool m_started = false;
    bool m_prepared = false;
    QuietMoment *m_quiet = nullptr;
    bool m_feedWanted = false;
    std::unique_ptr<PreparedPage> m_feedAhead;
    // The viewer whose circles are held.
    std::optional<QString> m_owner;

    std::optional<QList<CircleListItem>> m_circles;
    bool m_failed = false;
    std::optional<ActivityItem> m_newest;
    bool m_searchOpen = false;
    QString m_searchText;
    std::optional<QList<SocialUser>> m_people;
    Scheduler::Id m_debounce = 0;
    quint64 m_searchGeneration = 0;
    std::optional<CircleListItem> m_selected;
    int m_refreshing = 0;

    QString m_note;
    bool m_showEmpty = false;
};
