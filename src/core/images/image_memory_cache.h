#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

#include <list>

// The process-wide cache of decoded images, bounded by their bytes: the least recently used go
// first. Decoding happens on worker threads, so every call may come from any thread.
class ImageMemoryCache
{
public:
    // The decoded-image memory budget: 64 MiB.
    static constexpr qint64 kDefaultBudget = 67'108'864;

    explicit ImageMemoryCache(qint64 budgetBytes = kDefaultBudget);

    static ImageMemoryCache &instance();

    // A null image when absent; a hit becomes the most recently used.
    QImage find(const QString &key);
    // An image larger than the whole budget is not kept.
    void insert(const QString &key, const QImage &image);
    void clear();

    void setBudget(qint64 bytes);
    qint64 budget() const;
    qint64 bytes() const;
    qint64 peakBytes() const; // the most bytes held at once since start or clear()
    int count() const;

private:
    struct Entry {
        QString key;
        QImage image;
        qint64 bytes;
    };
    void trimTo(qint64 bytes);

    mutable QMutex m_mutex;
    std::list<Entry> m_order; // most recently used first
    QHash<QString, std::list<Entry>::iterator> m_index;
    qint64 m_budget;
    qint64 m_bytes = 0;
    qint64 m_peak = 0;
};
