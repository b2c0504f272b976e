#pragma once

#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class AppStorage;
class PrefStore;

// The download stores' door to the preference store. Each store keeps its values parsed in
// memory and hands whole texts here: the engine's list is written at once (its event follows
// the write), while the queue and side stores write through a short debounce, so a batch of
// thousands of starts rewrites each list a few times rather than thousands. Pending writes go
// out before any immediate write, on flush() and when the application quits. What must not wait
// for the debounce (a request just asked for) is journaled: stored at once under a small key of
// its own, which the next flush that stores the lists drops; a run that ended before that flush
// leaves the journal for the next start-up to put back.
class DownloadStore : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDebounce{250};
    static constexpr char kBackupSuffix[] = ".bak";
    static constexpr char kJournalPrefix[] = "qn:downloadJournal:v1:";

    explicit DownloadStore(AppStorage &storage, QObject *parent = nullptr);
    ~DownloadStore() override;

    static DownloadStore &instance();

    // Opens the preference store once; nullptr when there is none (every write then does
    // nothing and every read gives nothing).
    QCoro::Task<PrefStore *> open();
    bool available() const { return m_prefs != nullptr; }
    AppStorage &storage() const { return m_storage; }

    // The stored text, a pending write included; none when absent.
    std::optional<QString> read(const QString &key) const;
    // A yes/no value (stored as one), read and written at once.
    std::optional<bool> readBool(const QString &key) const;
    bool writeBoolNow(const QString &key, bool value);
    // The value of a key as its owner makes it when the write goes out: a list is encoded once
    // per debounce, not once per change. The owner flushes before it goes.
    using Producer = std::function<std::optional<QString>()>;
    // Stores (or with none removes) the value after the debounce.
    void writeLater(const QString &key, Producer producer);
    // Flushes pending writes, then stores the value now. False when the store refused it.
    bool writeNow(const QString &key, const std::optional<QString> &text);
    // Keeps a damaged value's raw text under "<key>.bak" before anything overwrites it.
    void keepBackup(const QString &key, const QString &raw);
    // Stores one record at once under the journal key of the id. False when the store refused.
    bool journal(const QString &id, const QString &text);
    // The journal an earlier run left (id to text), read when the store opened.
    QMap<QString, QString> leftJournal() const { return m_leftJournal; }
    // Drops the earlier run's journal, once what it held is back in the lists and stored.
    void dropLeftJournal();
    // Every pending write, now; the journal goes once everything was stored.
    void flush();
    bool hasPending() const { return !m_pending.isEmpty(); }

private:
    bool store(const QString &key, const std::optional<QString> &text);
    void dropSomeJournal();

    AppStorage &m_storage;
    PrefStore *m_prefs = nullptr;
    bool m_opened = false;
    QHash<QString, Producer> m_pending;
    QStringList m_order; // keys in the order they were first made pending
    QStringList m_journal; // journal keys of this run not yet covered by a flush
    QStringList m_dropping; // covered journal keys still to remove
    bool m_dropScheduled = false;
    QMap<QString, QString> m_leftJournal;
    QTimer m_timer;
};
