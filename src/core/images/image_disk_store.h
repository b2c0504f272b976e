#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class Clock;

// The disk half of the image cache: one file per cache key, named by the SHA-256 of the key (the
// key itself lives only in the index), and an index of when each was fetched and last used.
// Entries go stale 30 days after they were fetched; past 1,200 entries the least recently used
// go. The index is written atomically a moment after it changes and when the store goes away;
// files without an entry and entries without a file are dropped when it loads.
class ImageDiskStore : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxEntries = 1200;
    static constexpr qint64 kStaleAfterMs = 2'592'000'000; // 30 days

    ImageDiskStore(QString folder, Clock &clock, int maxEntries = kMaxEntries, QObject *parent = nullptr);
    ~ImageDiskStore() override;

    const QString &folder() const { return m_folder; }

    // The file of a fresh entry, which becomes the most recently used; none when absent or stale
    // (a stale entry is removed).
    std::optional<QString> lookup(const QString &key);
    // Where the file of a key goes; the caller writes it, then commits.
    QString pathFor(const QString &key) const;
    // Records a file just written for the key as fetched now, evicting the least recently used
    // entries past the limit.
    void commit(const QString &key, qint64 bytes);
    void remove(const QString &key);

    int count() const { return int(m_entries.size()); }
    bool contains(const QString &key) const { return m_entries.contains(key); }
    void flush();

    static QString fileNameFor(const QString &key);

private:
    struct Entry {
        qint64 fetchedMs = 0;
        qint64 usedMs = 0;
        qint64 bytes = 0;
    };

    void load();
    void scheduleSave();
    void evictBeyond(int maxEntries);

    QString m_folder;
    Clock &m_clock;
    int m_maxEntries;
    QHash<QString, Entry> m_entries;
    QTimer m_saveTimer;
    bool m_dirty = false;
};
