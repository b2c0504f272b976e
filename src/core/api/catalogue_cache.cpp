/*
 * Keeps JSON answers as text in the preference store, one key per URL, with an index of time and
 * size that is also held in memory. load() reads the index and sweeps out entries it does not
 * list; store() waits for that load before it touches the index. Both put() forms end in store(),
 * which writes the entry, evicts the oldest beyond the limits and rewrites the index. A generation
 * number, raised by clear(), keeps answers asked for earlier from being stored afterwards.
 */
#include "core/api/catalogue_cache.h"

#include "core/api/api_client.h"
#include "core/storage/app_storage.h"
#include "core/utils/clock.h"

#include <QCoroFuture>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

QString entryKey(const QString &url)
{
    return QLatin1String(CatalogueCache::kEntryPrefix) + url;
}

} // namespace

CatalogueCache::CatalogueCache(AppStorage &storage, Clock &clock, QString appVersion)
    : m_storage(storage), m_clock(clock), m_appVersion(std::move(appVersion))
{
}

CatalogueCache &CatalogueCache::instance()
{
    static CatalogueCache cache(AppStorage::instance(), Clock::system(), ApiClient::appVersion());
    return cache;
}

bool CatalogueCache::isCataloguePath(const QString &path)
{
    static const QRegularExpression content(QStringLiteral("^/api/content/\\d+(/similar)?$"));
    static const QRegularExpression list(QStringLiteral("^/api/lists/\\d+$"));
    static const QRegularExpression reviews(QStringLiteral("^/api/reviews/content/\\d+$"));
    // A query written into the path is not part of what is judged.
    const QString p = path.section(QLatin1Char('?'), 0, 0);
    // "/api/home/x" passes and "/api/homepage" does not, because the prefix ends in a slash.
    // "/api/content/12/similar?page=2" is judged as "/api/content/12/similar" and passes;
    // "/api/content/abc" fails for lack of digits.
    return p == QLatin1String("/api/home") || p.startsWith(QLatin1String("/api/home/"))
           || p.startsWith(QLatin1String("/api/watch-type/"))
           || p.startsWith(QLatin1String("/api/franchise/"))
           || p == QLatin1String("/api/content/browse") || content.match(p).hasMatch()
           || p == QLatin1String("/api/lists/public") || list.match(p).hasMatch()
           || reviews.match(p).hasMatch();
}

QCoro::Task<void> CatalogueCache::load()
{
    if (!m_loading.isValid())
        m_loading = SharedTask<void>(doLoad());
    return m_loading.task();
}

QCoro::Task<void> CatalogueCache::doLoad()
{
    PrefStore *prefs = co_await m_storage.prefs();
    if (!prefs) {
        // m_prefs stays null, which makes peek() return nothing and store() return false.
        m_loaded = true; // inert for this run: nothing stored, nothing served
        co_return;
    }
    m_prefs = prefs;
    try {
        const auto indexText = prefs->getString(QLatin1String(kIndexKey));
        // An index of another app version or of the wrong shape is unusable: its entries are swept
        // below and an empty index replaces it. With no index at all the sweep still runs, but
        // nothing is written.
        bool unusable = false;
        QList<QPair<QString, Row>> rows;
        if (indexText) {
            const Json doc = parseJson(indexText->toUtf8());
            const Json &entries = jsonAt(doc, "entries");
            if (doc.is_object() && jsonAt(doc, "app").is_string()
                && toQString(jsonAt(doc, "app")) == m_appVersion && entries.is_object()) {
                const qint64 now = m_clock.nowMs();
                for (auto it = entries.begin(); it != entries.end(); ++it) {
                    if (!it.value().is_object())
                        continue;
                    // Absent is 0; anything but a number fails the load.
                    const Row row{jsonWhole(it.value(), "at").value_or(0),
                                  jsonWhole(it.value(), "n").value_or(0)};
                    // An entry exactly 24 h old is still kept; an older one gets no row, so the
                    // sweep below deletes its text.
                    if (now - row.at > kLifeMs)
                        continue;
                    rows.append({QString::fromStdString(it.key()), row});
                }
            } else {
                unusable = true;
            }
        }
        // Must be set before the sweep, because rowIndex() searches m_index. The index key itself
        // does not start with kEntryPrefix, so the sweep leaves it alone.
        m_index = rows;
        // Entries no row lists: expired ones and those of an index that cannot be used.
        const QString prefix = QLatin1String(kEntryPrefix);
        for (const QString &key : prefs->keys(prefix)) {
            if (rowIndex(key.mid(prefix.size())) < 0)
                prefs->remove(key);
        }
        if (unusable)
            saveIndex();
    } catch (const std::exception &) {
        // Entries left in the store are removed by a later load: no index lists them.
        m_index.clear();
    }
    // Also set after a failed load. m_prefs is set by then, so later answers can be stored and the
    // next saveIndex() replaces the bad index.
    m_loaded = true;
}

int CatalogueCache::rowIndex(const QString &url) const
{
    for (int i = 0; i < m_index.size(); ++i)
        if (m_index[i].first == url)
            return i;
    return -1;
}

std::optional<CatalogueHit> CatalogueCache::peek(const QString &url) const
{
    // peek() does not start a load; until one has ended it finds nothing.
    if (!m_loaded || !m_prefs)
        return std::nullopt;
    const int i = rowIndex(url);
    if (i < 0)
        return std::nullopt;
    const Row &row = m_index[i].second;
    // An entry stamped in the same millisecond as suppressHeld() is held back too: with a
    // suppression at 1000, a row at 1000 is skipped and one at 1001 is served.
    if (m_clock.nowMs() - row.at > kLifeMs || row.at <= m_suppressedAtMs)
        return std::nullopt;
    // Row and text are stored under separate keys, so a row whose text is gone counts as a miss.
    const auto text = m_prefs->getString(entryKey(url));
    if (!text)
        return std::nullopt;
    return CatalogueHit{*text};
}

QCoro::Task<bool> CatalogueCache::put(const QString &url, const Json &value, std::optional<int> since)
{
    if (!value.is_object() && !value.is_array())
        co_return false;
    // Everything the caller's references hold is taken before the first wait.
    co_return co_await store(url, QString::fromUtf8(dumpJson(value)), since.value_or(m_generation),
                             m_clock.nowMs());
}

QCoro::Task<bool> CatalogueCache::put(const QString &url, std::shared_ptr<const Json> value,
                                      std::optional<int> since)
{
    if (!value || (!value->is_object() && !value->is_array()))
        co_return false;
    // The URL is a reference to the caller's string, which may be gone after the wait, so it is
    // copied first. Generation and time are taken here for the same moment.
    const QString target = url;
    const int generation = since.value_or(m_generation);
    // Stamped when the answer arrived, not when its encoding is done: an answer that predates
    // a suppression stays suppressed.
    const qint64 at = m_clock.nowMs();
    // m_life dies with the cache, so an expired pointer after a wait means that no member may be
    // touched.
    const std::weak_ptr<int> life = m_life;
    const QString text = co_await QtConcurrent::run(
        [](std::shared_ptr<const Json> v) { return QString::fromUtf8(dumpJson(*v)); }, value);
    if (life.expired())
        co_return false;
    co_return co_await store(target, text, generation, at);
}

QCoro::Task<bool> CatalogueCache::store(QString url, QString text, int generation, qint64 at)
{
    const std::weak_ptr<int> life = m_life;
    // Without this wait a load ending later would replace m_index and lose the new row.
    co_await load();
    if (life.expired())
        co_return false;
    // A clear that ran meanwhile (sign-out) wins: nothing of the old session is stored.
    if (generation != m_generation || !m_prefs)
        co_return false;
    if (text.size() > kMaxEntryChars)
        co_return false;
    // Read before the write below, or the comparison would see the new text. A first store has no
    // earlier text and so reports false.
    const auto before = m_prefs->getString(entryKey(url));
    const bool changed = before && *before != text;
    // The size is in UTF-16 units, the same measure as the entry and total limits.
    const Row row{at, text.size()};
    if (const int i = rowIndex(url); i >= 0)
        m_index[i].second = row;
    else
        m_index.append({url, row});
    m_prefs->setString(entryKey(url), text);
    // The new row is already in the index, so it counts towards the limits, and the index is saved
    // after eviction so that it lists only what is left.
    evict(url);
    saveIndex();
    co_return changed;
}

// Drops the oldest rows until both limits hold. With 2,200,000 characters in all, removing an
// oldest row of 150,000 leaves 2,050,000, which is within 2,097,152, and the loop stops. The kept
// URL is passed over even if its stamp is the oldest. The caller must save the index afterwards.
void CatalogueCache::evict(const QString &kept)
{
    qint64 total = 0;
    for (const auto &entry : m_index)
        total += entry.second.n;
    if (m_index.size() <= kMaxEntries && total <= kMaxTotalChars)
        return;
    // The loop removes rows from m_index, so it walks a sorted copy.
    auto oldestFirst = m_index;
    std::stable_sort(oldestFirst.begin(), oldestFirst.end(),
                     [](const auto &a, const auto &b) { return a.second.at < b.second.at; });
    for (const auto &[url, row] : oldestFirst) {
        if (m_index.size() <= kMaxEntries && total <= kMaxTotalChars)
            break;
        if (url == kept)
            continue;
        m_index.removeAt(rowIndex(url));
        m_prefs->remove(entryKey(url));
        total -= row.n;
    }
}

void CatalogueCache::saveIndex()
{
    if (!m_prefs)
        return;
    Json entries = Json::object();
    for (const auto &[url, row] : m_index)
        entries[url.toStdString()] = Json{{"at", row.at}, {"n", row.n}};
    const Json index = {{"app", m_appVersion.toStdString()}, {"entries", std::move(entries)}};
    m_prefs->setString(QLatin1String(kIndexKey), QString::fromUtf8(dumpJson(index)));
}

void CatalogueCache::suppressHeld()
{
    // Held in memory only and not written to the store. Answers stamped later are served as usual.
    m_suppressedAtMs = m_clock.nowMs();
}

QCoro::Task<void> CatalogueCache::clear()
{
    // Raised before the first wait, so a store already waiting with the older number gives up when
    // it resumes.
    ++m_generation;
    QStringList urls;
    for (const auto &entry : m_index)
        urls << entry.first;
    m_index.clear();
    // Before a load has ended m_prefs is null, so the store is opened here: clearing does not
    // depend on load().
    PrefStore *prefs = m_prefs ? m_prefs : co_await m_storage.prefs();
    if (!prefs)
        co_return;
    for (const QString &url : urls)
        prefs->remove(entryKey(url));
    // kPrefix also covers the index key and entries that no row listed.
    for (const QString &key : prefs->keys(QLatin1String(kPrefix)))
        prefs->remove(key);
}
