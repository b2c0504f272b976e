// The client's reads: the memory cache of fresh answers, the catalogue cache on disk with its
// revalidation, and the flights that one GET shares with every caller asking for the same thing.

#include "core/api/api_client.h"

#include "core/api/api_client_wire.h"
#include "core/api/catalogue_cache.h"
#include "core/api/catalogue_updates.h"
#include "core/utils/background.h"
#include "core/utils/clock.h"
#include "core/utils/log.h"

namespace {

constexpr int kMemoryEntries = 64;
constexpr qint64 kMemoryFreshMs = 120'000;

} // namespace

ApiClient::JsonPtr ApiClient::memoryHit(const QString &key) const
{
    for (const auto &[url, entry] : m_memory) {
        if (url == key)
            return m_clock.monotonicMs() - entry.storedAtMs < kMemoryFreshMs ? entry.value : nullptr;
    }
    return nullptr;
}

ApiClient::JsonPtr ApiClient::freshInMemory(const QString &path, const QueryItems &query) const
{
    return memoryHit(uri(path, query).toString(QUrl::FullyEncoded));
}

void ApiClient::remember(const QString &key, JsonPtr value)
{
    if (m_memory.size() >= kMemoryEntries)
        m_memory.removeFirst(); // first in, first out: reading does not move an entry
    const CacheEntry entry{std::move(value), m_clock.monotonicMs()};
    for (auto &[url, held] : m_memory) {
        if (url == key) {
            held = entry;
            return;
        }
    }
    m_memory.append({key, entry});
}

void ApiClient::emptyMemoryCache()
{
    m_memory.clear();
    ++m_cacheGeneration;
}

void ApiClient::clearCache()
{
    emptyMemoryCache();
    if (m_cache)
        m_cache->suppressHeld();
}

QCoro::Task<Json> ApiClient::getJson(QString path, QueryItems query, bool retry)
{
    const QUrl url = uri(path, query);
    if (!retry || path.startsWith(QLatin1String("/api/auth"))) {
        // Named before the await: GCC 12 destroys a braced temporary argument twice there.
        auto request = sendJson("GET", url, std::nullopt, HeaderList{}, SendOptions{.retry = retry});
        co_return co_await std::move(request);
    }

    auto reading = getJsonShared(std::move(path), std::move(query));
    JsonPtr value = co_await std::move(reading);
    co_return co_await apiwire::take(std::move(value));
}

QCoro::Task<ApiClient::JsonPtr> ApiClient::getJsonShared(QString path, QueryItems query)
{
    const QUrl url = uri(path, query);
    if (path.startsWith(QLatin1String("/api/auth"))) {
        auto request = sendJson("GET", url, std::nullopt, HeaderList{}, SendOptions{});
        Json answer = co_await std::move(request);
        co_return std::make_shared<const Json>(std::move(answer));
    }
    const QString key = url.toString(QUrl::FullyEncoded);
    if (JsonPtr hit = memoryHit(key))
        co_return hit;

    if (m_cache && CatalogueCache::isCataloguePath(path)) {
        if (!m_cache->isLoaded()) {
            (void)m_cache->load(); // started or joined; this GET does not wait for it
        } else if (const auto stored = m_cache->peek(key)) {
            const QPointer<ApiClient> self(this);
            JsonPtr parsed = co_await apiwire::decodeStored(stored->text);
            ensureAlive(self);
            if (parsed) {
                revalidate(path, url, key);
                co_return parsed;
            }
        }
    }
    JsonPtr value = co_await sharedGet(path, url, key, false);
    co_return value;
}

SharedTask<ApiClient::JsonPtr> ApiClient::sharedGet(const QString &path, const QUrl &url,
                                                     const QString &key, bool revalidation)
{
    if (const auto it = m_inFlight.constFind(flightKey(key)); it != m_inFlight.constEnd())
        return *it;
    SharedTask<JsonPtr> task(fetch(path, url, key, m_cacheGeneration,
                                   m_cache ? m_cache->generation() : 0, m_jar.epoch(), revalidation));
    if (!task.isFinished())
        m_inFlight.insert(flightKey(key), task);
    return task;
}

QString ApiClient::flightKey(const QString &key) const
{
    return QString::number(m_jar.epoch()) + QLatin1Char('|') + key;
}

QCoro::Task<ApiClient::JsonPtr> ApiClient::fetch(QString path, QUrl url, QString key,
                                                 int generation, int catalogueGeneration,
                                                 quint64 session, bool revalidation)
{
    const QPointer<ApiClient> self(this);
    const QString flight = QString::number(session) + QLatin1Char('|') + key;
    Outcome outcome;
    try {
        auto request = send("GET", url, std::nullopt, HeaderList{}, SendOptions{});
        outcome = co_await std::move(request);
    } catch (...) {
        if (self)
            m_inFlight.remove(flight);
        throw;
    }
    ensureAlive(self);
    m_inFlight.remove(flight);
    // A write that emptied the cache meanwhile makes this value older than the write, and an
    // answer of an ended session belongs to another account: the callers get it, the caches do
    // not.
    if (generation == m_cacheGeneration && session == m_jar.epoch()) {
        remember(key, outcome.json);
        if (m_cache && CatalogueCache::isCataloguePath(path))
            runInBackground(storeInCatalogue(path, key, outcome.json, catalogueGeneration, revalidation), lcApi,
                            "catalogue answer not stored");
    }
    co_return outcome.json;
}

QCoro::Task<void> ApiClient::storeInCatalogue(QString path, QString key, JsonPtr value,
                                              int catalogueGeneration, bool announce)
{
    const QPointer<ApiClient> self(this);
    bool changed = false;
    try {
        // An answer asked for before a sign-out cleared the cache belongs to the old session.
        changed = co_await m_cache->put(key, std::move(value), catalogueGeneration);
    } catch (...) {
        co_return; // a failed background store is not the caller's concern
    }
    if (announce && changed && self && m_updates)
        m_updates->announce(path);
}

void ApiClient::revalidate(const QString &path, const QUrl &url, const QString &key)
{
    if (m_inFlight.contains(flightKey(key)))
        return;
    // The caller already holds the stored value: a failure here changes nothing.
    SharedTask<JsonPtr> task = sharedGet(path, url, key, true);
    Q_UNUSED(task);
}
