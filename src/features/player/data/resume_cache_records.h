#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The manifest of the resume byte cache: byte runs of stream files kept on disk, one entry per
// file key. Readers never fail: wrong or missing values read as their defaults.

enum class CachedRunKind { head, seekIndex, window };

struct CachedRun {
    CachedRunKind kind = CachedRunKind::head;
    qint64 start = -1;
    qint64 length = -1;
    QString fileName;

    static CachedRun fromJson(const Json &json);
    Json toJson() const;
};

struct CacheEntry {
    QString fileKey;
    qint64 totalBytes = 0;
    QList<CachedRun> runs;
    qint64 createdAtMs = 0;
    qint64 touchedAtMs = 0;
    std::optional<qint64> servingSinceMs;

    static CacheEntry fromJson(const Json &json);
    Json toJson() const;
    qint64 bytesOnDisk() const;
};

// The entries of a manifest's text; empty for anything unreadable.
QList<CacheEntry> manifestEntries(const QByteArray &text);
QByteArray manifestText(const QList<CacheEntry> &entries);

inline constexpr qint64 kResumeCacheMaxAgeMs = 432'000'000;   // 5 days
inline constexpr qint64 kResumeCacheMaxBytes = 268'435'456;   // 256 MiB

// The file keys to evict, in the order they were chosen: too old or touched in the future, then
// the least recently touched unpinned ones while the rest is above the size bound.
QStringList planEviction(const QList<CacheEntry> &entries, qint64 nowMs, const QSet<QString> &pinned = {});

// Whether a run's file name may be deleted inside the cache folder: a plain name, no separator,
// not "." or "..".
bool isPlainCacheFileName(const QString &name);
