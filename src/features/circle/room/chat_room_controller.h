#pragma once

#include "features/circle/data/circle_api.h"
#include "features/circle/data/circle_records.h"
#include "features/circle/room/chat_rows_model.h"
#include "features/circle/room/room_services.h"
#include "core/widgets/app_snack_bar.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The state of one chat room: the messages shown (from the offline copy, then the service), the
// circle's detail, paging back and the quiet refresh when the app is active again. Nothing is
// pushed by the service: everything is pulled. Every wait is followed by a check that the room
// still exists; a room that has gone drops what arrives.
class PreparedCircleSettings;

class ChatRoomController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Where messages are shown, sheets opened and the room's page found.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(qint64 circleId READ circleId WRITE setCircleId NOTIFY paramsChanged)
    // The opener's values, shown until the detail arrives; an empty name and a negative count
    // stand for none.
    Q_PROPERTY(QString openerName READ openerName WRITE setOpenerName NOTIFY paramsChanged)
    Q_PROPERTY(int openerMemberCount READ openerMemberCount WRITE setOpenerMemberCount NOTIFY paramsChanged)
    Q_PROPERTY(bool embedded READ embedded WRITE setEmbedded NOTIFY paramsChanged)
    // Set by the list: whether it is within 120 pixels of its end (or not laid out).
    Q_PROPERTY(bool atEnd READ atEnd WRITE setAtEnd NOTIFY atEndChanged)
    Q_PROPERTY(double atEndPixels READ atEndPixels CONSTANT)

    Q_PROPERTY(ChatRowsModel *rows READ rows CONSTANT)
    // "skeleton", "failed", "empty" or "list".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString headerName READ headerName NOTIFY changed)
    Q_PROPERTY(QString headerLetter READ headerLetter NOTIFY changed)
    Q_PROPERTY(QString headerImage READ headerImage NOTIFY changed)
    Q_PROPERTY(QString memberLine READ memberLine NOTIFY changed)
    Q_PROPERTY(bool canOpenSettings READ canOpenSettings NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool loadingEarlier READ loadingEarlier NOTIFY changed)
    Q_PROPERTY(bool pagedBack READ pagedBack NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The settings sheet has risen into place over the room and stands still there.
    Q_PROPERTY(bool settingsRisen READ settingsRisen NOTIFY changed)
    // "none", "seen" (a direct chat) or "seenBy"; the faces (image, letter) of the first six, and
    // how many more there are.
    Q_PROPERTY(QString seenByMode READ seenByMode NOTIFY changed)
    Q_PROPERTY(QVariantList seenByFaces READ seenByFaces NOTIFY changed)
    Q_PROPERTY(int seenByMore READ seenByMore NOTIFY changed)
    // The composer: its text, and "none", "reply" or "edit" with the strip's author and excerpt.
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(QString composerMode READ composerMode NOTIFY composerChanged)
    Q_PROPERTY(QString modeAuthor READ modeAuthor NOTIFY composerChanged)
    Q_PROPERTY(QString modeExcerpt READ modeExcerpt NOTIFY composerChanged)

public:
    static constexpr double kAtEndPixels = 120;
    static constexpr int kSeenByFaces = 6;

    // What the action sheet of a message is given.
    struct ActionInputs {
        QStringList myReactions;
        bool canEdit = false;
        bool canCopy = false;
        bool canDelete = false;
    };

    explicit ChatRoomController(QObject *parent = nullptr);
    ~ChatRoomController() override;

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    qint64 circleId() const { return m_id; }
    void setCircleId(qint64 id);
    QString openerName() const { return m_openerName; }
    void setOpenerName(const QString &name);
    int openerMemberCount() const { return m_openerCount; }
    void setOpenerMemberCount(int count);
    bool embedded() const { return m_embedded; }
    void setEmbedded(bool embedded);
    bool atEnd() const { return m_atEnd; }
    double atEndPixels() const { return kAtEndPixels; }
    void setAtEnd(bool atEnd);

    ChatRowsModel *rows() const { return m_rows; }
    QString phase() const;
    QString headerName() const;
    QString headerLetter() const;
    QString headerImage() const;
    QString memberLine() const;
    bool canOpenSettings() const { return m_detail.has_value(); }
    bool hasMore() const { return m_hasMore; }
    bool loadingEarlier() const { return m_loadingEarlier; }
    bool busy() const { return m_busy; }
    // The settings sheet is over the room (rising, standing or falling).
    bool settingsShown() const { return m_settingsShown; }
    bool settingsRisen() const { return m_settingsRisen; }
    QString seenByMode() const;
    QVariantList seenByFaces() const;
    int seenByMore() const;

    // _CircleChatScreenState, for the room's actions and tests.
    const std::optional<QList<CircleMessage>> &messages() const { return m_messages; }
    const std::optional<CircleDetail> &detail() const { return m_detail; }
    bool failed() const { return m_failed; }
    bool pagedBack() const { return m_pagedBack; }
    const QList<SocialUser> &seenBy() const { return m_seenBy; }
    std::optional<QString> myId() const;
    const std::optional<CircleMessage> &replyTarget() const { return m_replyTarget; }
    const std::optional<CircleMessage> &editing() const { return m_editing; }

    QString input() const { return m_input; }
    void setInput(const QString &text);
    QString composerMode() const;
    QString modeAuthor() const;
    QString modeExcerpt() const;

    ActionInputs actionInputs(const CircleMessage &message) const;
    // The reactions after the viewer adds (on) or takes back one emoji, in their order.
    static QList<MessageReaction> applied(const QList<MessageReaction> &reactions, const QString &emoji, bool on);
    // The text with the emoji in place of the selection [start, end) (a negative end of it: the
    // end of the text), and the caret right after it.
    static std::pair<QString, int> withEmoji(const QString &text, int start, int end, const QString &emoji);

    // Opening: follows the application's state, fills from the offline copy and loads, together.
    Q_INVOKABLE void start();
    // The failure view's Retry: the skeleton again, and a load.
    Q_INVOKABLE void retry();
    // "Load earlier messages".
    Q_INVOKABLE void loadEarlier();
    Q_INVOKABLE void openSettings();
    // The composer's send button and Enter.
    Q_INVOKABLE void send();
    // A tap or long press on a bubble; a reaction chip; a poll option (-1 withdraws).
    Q_INVOKABLE void actions(qint64 messageId);
    Q_INVOKABLE void react(qint64 messageId, const QString &emoji, bool on);
    Q_INVOKABLE void vote(qint64 messageId, int optionIdx);
    Q_INVOKABLE void cancelComposerMode();
    Q_INVOKABLE void attach();
    // The emoji button, with the field's selection when it was pressed.
    Q_INVOKABLE void pickEmoji(int selectionStart, int selectionEnd);

    // The steps, awaitable for tests.
    QCoro::Task<void> hydrate();
    QCoro::Task<void> load();
    QCoro::Task<void> refresh();
    QCoro::Task<void> earlier();
    QCoro::Task<void> settings();
    // Saves the shown messages to the offline copy, when there are any.
    void persist();

    // The writes, awaitable for tests.
    QCoro::Task<void> sendTask();
    // One posting request under busy, then the first page again.
    QCoro::Task<void> postTask(std::function<QCoro::Task<void>()> request);
    QCoro::Task<void> reload();
    QCoro::Task<void> saveEdit(CircleMessage message, QString text);
    QCoro::Task<void> reactTask(qint64 messageId, QString emoji, bool on);
    QCoro::Task<void> voteTask(qint64 messageId, std::optional<qint64> optionIdx);
    QCoro::Task<void> deleteTask(qint64 messageId);
    QCoro::Task<void> actionsTask(qint64 messageId);
    QCoro::Task<void> attachTask();
    QCoro::Task<void> composeShare();
    QCoro::Task<void> composeWatch();
    QCoro::Task<void> composePoll();
    QCoro::Task<void> pickEmojiTask(int selectionStart, int selectionEnd);
    // Reply (reply given) or edit mode (edit given), and the field's focus.
    void composeAgainst(std::optional<CircleMessage> reply, std::optional<CircleMessage> edit);

signals:
    void viewChanged();
    void paramsChanged();
    void atEndChanged();
    void changed();
    // Jump to the end of the list, without animation, once it is laid out after the next frame.
    void toBottom();
    // The room's page should close (the viewer left the circle).
    void closeRequested();
    void inputChanged();
    void composerChanged();
    // The composer's field takes the keyboard focus; with a caret, collapsed there.
    void focusComposer(int caret);

private:
    // The two halves of load, each applied when it lands.
    QCoro::Task<void> loadPage();
    QCoro::Task<void> loadDetail();
    void apply(const MessagePage &page, bool toBottom, bool sent, const std::optional<QString> &askedFor);
    void setMessages(QList<CircleMessage> messages);
    // The offline copy of what was just applied is written after the window's next frame (the
    // frame with the rows comes first), or at once when no frame is coming or the room goes.
    void saveAfterFrame(const std::optional<QString> &askedFor);
    void saveWaiting();
    void onAppState(Qt::ApplicationState state);
    bool isTopPage() const;
    void showError(const QString &title, const QString &detail, bool tapReloads);
    void closeRoomPage();
    const CircleMessage *messageById(qint64 id) const;
    void replaceMessage(qint64 id, const std::function<void(CircleMessage &)> &change);
    void setBusy(bool busy);
    void snack(const QString &title, const QString &detail, AppSnackKind::Value kind);
    QCoro::Task<void> composeTitle(QString heading, bool watch);
    // The settings sheet is made ahead once the room is quiet: no frame drawn for a while.
    // Anything moving draws far more often than this; a caret's blink leaves longer gaps.
    static constexpr qint64 kQuietMs = 300;
    // The frames are looked at this often meanwhile: the sheet is made as soon as the quiet has
    // lasted long enough, not up to another whole span after a last frame.
    static constexpr qint64 kQuietLookMs = 50;
    void prepareSettingsWhenQuiet();
    // Frames drawn so far by all the program's windows, new ones counted from now on.
    quint64 framesDrawn();
    void lookForQuiet();
    void prepareSettingsIfQuiet();

    RoomServices m_services;
    QPointer<QQuickItem> m_view;
    ChatRowsModel *m_rows = nullptr;
    qint64 m_id = 0;
    QString m_openerName;
    int m_openerCount = -1;
    bool m_embedded = false;
    bool m_atEnd = true;
    bool m_started = false;
    Qt::ApplicationState m_lastState = Qt::ApplicationActive;

    std::optional<QList<CircleMessage>> m_messages;
    // The messages waiting for saveAfterFrame's frame, and for whom they were asked.
    struct WaitingCopy {
        std::optional<QString> askedFor;
        QList<CircleMessage> messages;
    };
    std::optional<WaitingCopy> m_waitingCopy;
    QMetaObject::Connection m_copyFrame;
    std::optional<CircleDetail> m_detail;
    bool m_failed = false;
    bool m_hasMore = false;
    bool m_loadingEarlier = false;
    bool m_pagedBack = false;
    QList<SocialUser> m_seenBy;
    bool m_busy = false;
    bool m_settingsShown = false;
    bool m_settingsRisen = false;
    std::unique_ptr<PreparedCircleSettings> m_preparedSettings;
    quint64 m_prepareCheck = 0;
    // Frames the program's windows have drawn, counted on their render threads.
    std::shared_ptr<std::atomic<quint64>> m_frames = std::make_shared<std::atomic<quint64>>(0);
    // The count last looked at, and since when (the scheduler's clock) it and the room stood still.
    quint64 m_quietFrames = 0;
    qint64 m_quietSinceMs = 0;
    QList<QPointer<QQuickWindow>> m_countedWindows;
    std::optional<QString> m_name;
    std::optional<qint64> m_memberCount;
    QString m_input;
    std::optional<CircleMessage> m_replyTarget;
    std::optional<CircleMessage> m_editing;
};
