#pragma once

#include "core/utils/shared_task.h"
#include "features/circle/data/circle_records.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Clock;
class PrefStore;

// The offline copy of one user's inbox and of the last messages of that user's most recently
// opened chats, kept whole under "qn:circles:v1". It is never shown to another user and is
// replaced when another user writes to it. Memory is the truth once loaded: every write stores
// the whole of it; failures are logged and swallowed.
class CircleCache : public QObject
{
    Q_OBJECT

public:
    static constexpr char kPrefKey[] = "qn:circles:v1";
    static constexpr int kMaxChats = 8;
    static constexpr int kMaxMessages = 40;
    // A chat's encoded messages stay under this; its oldest go first, and a message larger than
    // this on its own is not kept.
    static constexpr qsizetype kMaxChatBytes = 512 * 1024;

    // Where the preference store comes from (nothing: no store this run), and who is signed in.
    using PrefsSource = std::function<QCoro::Task<PrefStore *>()>;
    using UserSource = std::function<std::optional<QString>()>;

    CircleCache(PrefsSource prefs, UserSource user, Clock &clock, QObject *parent = nullptr);
    // Over the app's storage, the sign-in service and the system clock.
    static CircleCache &instance();

    // Reads the stored document once per run; later calls share that read. The read is done
    // before the first wait when the store is at hand, and every writer starts it first.
    QCoro::Task<void> load();
    bool isLoaded() const { return m_loaded; }

    // The id of the user signed in now: what a caller captures when it asks for data it will
    // save, so that data never lands in another user's copy.
    std::optional<QString> currentUser() const { return m_user(); }

    std::optional<QList<CircleListItem>> inbox() const;
    std::optional<QList<CircleMessage>> messagesFor(qint64 circleId) const;

    // Each save names the user whose data it carries and is dropped when someone else is signed
    // in now. Memory changes at once; the returned task ends when the document is stored.
    QCoro::Task<void> saveInbox(std::optional<QString> askedFor, QList<CircleListItem> list);
    QCoro::Task<void> saveMessages(std::optional<QString> askedFor, qint64 circleId, QList<CircleMessage> messages);
    // After the viewer left a circle: its chat and, when there was one, its inbox row go.
    QCoro::Task<void> forget(qint64 circleId);
    // Empties the copy and removes the stored document (sign-out).
    QCoro::Task<void> clear();

    // The messages a chat keeps: the last 40, then the oldest dropped until they encode under
    // the byte bound (exposed for tests).
    static QList<CircleMessage> bounded(const QList<CircleMessage> &messages);

private:
    struct Chat {
        QList<CircleMessage> items; // oldest first
        qint64 at = 0;              // stamp
    };

    void startLoad();
    bool isMine() const;
    void adopt();
    qint64 stamp();
    void evict();
    Json document() const;
    void readDocument(PrefStore *prefs);
    QCoro::Task<void> read();
    QCoro::Task<void> save();

    PrefsSource m_prefs;
    UserSource m_user;
    Clock &m_clock;

    std::optional<QList<CircleListItem>> m_inbox;
    QHash<qint64, Chat> m_chats;
    qint64 m_lastStamp = 0;
    std::optional<QString> m_owner;
    bool m_loaded = false;
    SharedTask<void> m_loading;
    // Raised by every change of memory: a read that finishes after a change is dropped, so an
    // older stored copy never lands over newer saves.
    quint64 m_changes = 0;
};
