/*
 * Keeps decoded images in a list ordered by use, with a hash from key to list node, all behind one
 * mutex. A hit moves to the front, and trimTo() evicts from the back for both insert() and
 * setBudget(). List, index and byte total change together under the lock, so m_bytes stays the sum
 * of the entries' sizes.
 */
#include "core/images/image_memory_cache.h"

#include <algorithm>

ImageMemoryCache::ImageMemoryCache(qint64 budgetBytes) : m_budget(budgetBytes) {}

ImageMemoryCache &ImageMemoryCache::instance()
{
    static ImageMemoryCache cache;
    return cache;
}

QImage ImageMemoryCache::find(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_index.constFind(key);
    if (it == m_index.constEnd())
        return {};
    // Splicing relinks the node without copying it, so the iterator held in m_index stays valid.
    m_order.splice(m_order.begin(), m_order, *it);
    return (*it)->image;
}

void ImageMemoryCache::insert(const QString &key, const QImage &image)
{
    if (image.isNull())
        return;
    const qint64 size = image.sizeInBytes();
    QMutexLocker lock(&m_mutex);
    if (const auto it = m_index.constFind(key); it != m_index.constEnd()) {
        m_bytes -= (*it)->bytes;
        m_order.erase(*it);
        m_index.remove(key);
    }
    // The key's old entry is already gone, so an oversized image leaves the key absent, not stale.
    if (size > m_budget)
        return;
    // Room is made first: with a budget of 100 and a size of 30, at most 70 stays.
    trimTo(m_budget - size);
    m_order.push_front({key, image, size});
    m_index.insert(key, m_order.begin());
    m_bytes += size;
    m_peak = std::max(m_peak, m_bytes);
}

void ImageMemoryCache::clear()
{
    QMutexLocker lock(&m_mutex);
    m_order.clear();
    m_index.clear();
    m_bytes = 0;
    m_peak = 0;
}

void ImageMemoryCache::setBudget(qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    m_budget = std::max<qint64>(0, bytes);
    trimTo(m_budget);
}

qint64 ImageMemoryCache::budget() const
{
    QMutexLocker lock(&m_mutex);
    return m_budget;
}

qint64 ImageMemoryCache::bytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_bytes;
}

qint64 ImageMemoryCache::peakBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_peak;
}

int ImageMemoryCache::count() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_index.size());
}

// The caller holds m_mutex, which is not recursive.
void ImageMemoryCache::trimTo(qint64 bytes)
{
    while (m_bytes > bytes && !m_order.empty()) {
        // A reference into the node, so pop_back() has to come last.
        const Entry &last = m_order.back();
        m_bytes -= last.bytes;
        m_index.remove(last.key);
        m_order.pop_back();
    }
}
