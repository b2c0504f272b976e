/*
 * Keeps an in-memory table of cached files and mirrors it to a JSON index in the same folder. The
 * constructor reads the index and reconciles it with the files present; after that lookup, commit
 * and remove change the table and call scheduleSave, whose single-shot timer leads to flush. The
 * destructor flushes too, as a pending timer would die with the store. A caller writes the file at
 * pathFor first and commits second. Nothing here locks, so calls that touch the table belong on
 * the store's own thread.
 */
#include "core/images/image_disk_store.h"

#include "core/images/images_log.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"
#include "core/utils/private_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

constexpr char kIndexName[] = "index.json";
constexpr int kIndexVersion = 1;
// Counted from the first unsaved change, since scheduleSave leaves a running timer alone: changes
// at 0, 300 and 900 ms share one write at about 1000 ms.
constexpr int kSaveDelayMs = 1000;

// Matches what fileNameFor produces, 64 lowercase hex digits, so that the clean-up in load passes
// over the index and unrelated files. The two must change together.
bool isEntryFileName(const QString &name)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(name).hasMatch();
}

} // namespace

ImageDiskStore::ImageDiskStore(QString folder, Clock &clock, int maxEntries, QObject *parent)
    : QObject(parent), m_folder(std::move(folder)), m_clock(clock), m_maxEntries(maxEntries)
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSaveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &ImageDiskStore::flush);
    load();
}

ImageDiskStore::~ImageDiskStore()
{
    flush();
}

QString ImageDiskStore::fileNameFor(const QString &key)
{
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString ImageDiskStore::pathFor(const QString &key) const
{
    return m_folder + QLatin1Char('/') + fileNameFor(key);
}

std::optional<QString> ImageDiskStore::lookup(const QString &key)
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return std::nullopt;
    const qint64 now = m_clock.nowMs();
    // Age counts from the fetch, and lookups only move usedMs, so even an image in constant use
    // expires, at exactly 30 days.
    if (now - it->fetchedMs >= kStaleAfterMs) {
        remove(key);
        return std::nullopt;
    }
    it->usedMs = now;
    scheduleSave();
    return pathFor(key);
}

void ImageDiskStore::commit(const QString &key, qint64 bytes)
{
    const qint64 now = m_clock.nowMs();
    // Committing a key again replaces its entry and restarts both times.
    m_entries.insert(key, Entry{now, now, bytes});
    evictBeyond(m_maxEntries);
    scheduleSave();
}

void ImageDiskStore::remove(const QString &key)
{
    if (m_entries.remove(key) == 0)
        return;
    QFile::remove(pathFor(key));
    scheduleSave();
}

// Scans the whole table for each entry it drops. With a limit of 2 and last uses at 10, 20 and 30,
// the entry used at 10 goes. Marking the index dirty is left to the callers.
void ImageDiskStore::evictBeyond(int maxEntries)
{
    while (m_entries.size() > maxEntries) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->usedMs < oldest->usedMs)
                oldest = it;
        QFile::remove(pathFor(oldest.key()));
        m_entries.erase(oldest);
    }
}

void ImageDiskStore::scheduleSave()
{
    m_dirty = true;
    if (!m_saveTimer.isActive())
        m_saveTimer.start();
}

void ImageDiskStore::flush()
{
    m_saveTimer.stop();
    if (!m_dirty)
        return;
    Json entries = Json::array();
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        entries.push_back({{"key", it.key().toStdString()},
                           {"fetched", it->fetchedMs},
                           {"used", it->usedMs},
                           {"bytes", it->bytes}});
    const Json index = {{"version", kIndexVersion}, {"entries", std::move(entries)}};
    makeOwnerOnlyPath(m_folder);
    QSaveFile file(m_folder + QLatin1Char('/') + QLatin1String(kIndexName));
    const bool opened = file.open(QIODevice::WriteOnly);
    if (opened)
        file.setPermissions(kOwnerOnlyFile);
    // QSaveFile writes to a temporary file and commit renames it into place, so a failure at any
    // of these steps leaves the previous index as it was.
    if (!opened || file.write(dumpJson(index)) < 0 || !file.commit()) {
        // Kept dirty: the next change tries again; meanwhile the files themselves are intact.
        qCWarning(lcImages, "could not write the image cache index");
        return;
    }
    m_dirty = false;
}

// Changes made here only set m_dirty and start no timer; they reach the disk with the next
// scheduled save or the destructor's flush.
void ImageDiskStore::load()
{
    QDir dir(m_folder);
    // What the viewer looked at is theirs alone.
    if (!dir.exists() && !makeOwnerOnlyPath(m_folder))
        qCWarning(lcImages, "could not create the image cache folder");
    restrictToOwner(m_folder);

    QFile file(dir.filePath(QLatin1String(kIndexName)));
    if (file.open(QIODevice::ReadOnly)) {
        try {
            const Json index = parseJson(file.readAll());
            const Json &entries = jsonAt(index, "entries");
            if (entries.is_array()) {
                for (const Json &e : entries) {
                    const Json &key = jsonAt(e, "key");
                    const auto fetched = apiInt(jsonAt(e, "fetched"));
                    const auto used = apiInt(jsonAt(e, "used"));
                    const auto bytes = apiInt(jsonAt(e, "bytes"));
                    // An entry without a key or either time is useless and dropped; a missing size
                    // is tolerated and becomes 0.
                    if (!key.is_string() || toQString(key).isEmpty() || !fetched || !used) {
                        m_dirty = true;
                        continue;
                    }
                    m_entries.insert(toQString(key), Entry{*fetched, *used, bytes.value_or(0)});
                }
            }
        } catch (const std::exception &) {
            // A damaged index costs the cache, nothing else: start empty.
            qCWarning(lcImages, "the image cache index was unreadable; starting empty");
            // Entries read before the failure go as well, and with the table empty the clean-up
            // below deletes their files.
            m_entries.clear();
            m_dirty = true;
        }
    }

    // Entries whose file is gone, and files no entry names (a crash between writing a file and
    // saving the index), are dropped.
    QSet<QString> named;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const QString name = fileNameFor(it.key());
        if (QFileInfo::exists(dir.filePath(name))) {
            named.insert(name);
            ++it;
        } else {
            it = m_entries.erase(it);
            m_dirty = true;
        }
    }
    const QStringList files = dir.entryList(QDir::Files);
    for (const QString &name : files)
        if (isEntryFileName(name) && !named.contains(name))
            dir.remove(name);
    // Possible when the store is opened with a smaller limit than the one the index was saved
    // under.
    if (m_entries.size() > m_maxEntries) {
        evictBeyond(m_maxEntries);
        m_dirty = true;
    }
}

#include "moc_image_disk_store.cpp"
