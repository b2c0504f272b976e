/*
 * Keeps an in-memory copy of a cache folder's manifest and prunes the folder against it. Both
 * warm() and sweep() reach the manifest through _load(), which answers from memory or joins one
 * shared read, and the folder path is looked up and shared in the same way. Sweeps are queued one
 * behind another through m_tail. Each sweep deletes the runs of evicted entries, then unlisted
 * files, and last hands the surviving entries to _write(), which updates memory before the disk.
 * warm() does not queue, so it can overlap a sweep.
 */
#include "features/player/resume_cache_store.h"

#include "core/storage/app_storage.h"
#include "core/utils/clock.h"
#include "features/player/data/player_data_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Counted when sweep() is called, so a sweep that finds no usable folder counts too.
int g_sweeps = 0;

// Seeds m_tail, so the first queued operation has something finished to wait for.
QCoro::Task<void> completed()
{
    co_return;
}

// Runs after the previous operation, whatever became of it, and swallows its own failure.
QCoro::Task<void> chained(SharedTask<void> previous, std::function<QCoro::Task<void>()> action)
{
    // Awaiting a failed task rethrows its exception here. Dropping it keeps one failed operation
    // from stopping those queued behind it.
    try {
        co_await previous;
    } catch (...) {
    }
    try {
        // The action is called inside the try, so an exception thrown before it returns a task is
        // caught as well.
        QCoro::Task<void> running = action();
        co_await std::move(running);
    } catch (const std::exception &) {
        qCInfo(lcPlayerData, "a resume cache operation failed");
    }
}

} // namespace

ResumeCacheStore::ResumeCacheStore(AppStorage &storage, Clock &clock)
    : m_storage(storage), m_clock(clock), m_tail(completed())
{
}

ResumeCacheStore &ResumeCacheStore::instance()
{
    static ResumeCacheStore store(AppStorage::instance(), Clock::system());
    return store;
}

int ResumeCacheStore::sweeps()
{
    return g_sweeps;
}

// Only a found path is remembered. Callers that arrive while a lookup is pending await that same
// lookup.
QCoro::Task<std::optional<QString>> ResumeCacheStore::_directory()
{
    // co_return moves from an lvalue it is given: hand out copies of what the store keeps.
    if (m_directory) {
        const std::optional<QString> known = m_directory;
        co_return known;
    }
    if (!m_lookup)
        m_lookup.emplace(m_storage.supportDir());
    // A local copy keeps the shared task alive across the wait, since the first caller to resume
    // clears m_lookup.
    const SharedTask<std::optional<QString>> lookup = *m_lookup;
    std::optional<QString> found;
    try {
        found = co_await lookup;
    } catch (...) {
    }
    if (found)
        m_directory = found;
    // None found: the next call looks again.
    m_lookup.reset();
    co_return found;
}

// With no folder, a relative path or no readable manifest, the list stays empty and is stored as
// the loaded state.
QCoro::Task<QList<CacheEntry>> ResumeCacheStore::_readManifest()
{
    QList<CacheEntry> entries;
    QCoro::Task<std::optional<QString>> finding = _directory();
    const std::optional<QString> directory = co_await std::move(finding);
    if (directory && QDir::isAbsolutePath(*directory)) {
        QFile file(*directory + QLatin1Char('/') + QLatin1String(kManifest));
        if (file.exists() && file.open(QIODevice::ReadOnly))
            entries = manifestEntries(file.readAll());
    }
    // A _write() may have filled m_loaded while this read was waiting for the folder. That list is
    // newer than the file's, so it wins and is the one returned.
    if (!m_loaded)
        m_loaded = entries;
    const QList<CacheEntry> loaded = *m_loaded;
    co_return loaded;
}

// Memory answers first; otherwise concurrent callers share one _readManifest(). A failed read
// gives an empty list.
QCoro::Task<QList<CacheEntry>> ResumeCacheStore::_load()
{
    if (m_loaded) {
        const QList<CacheEntry> loaded = *m_loaded;
        co_return loaded;
    }
    if (!m_loading)
        m_loading.emplace(_readManifest());
    const SharedTask<QList<CacheEntry>> loading = *m_loading;
    QList<CacheEntry> entries;
    try {
        entries = co_await loading;
    } catch (...) {
    }
    co_return entries;
}

QCoro::Task<void> ResumeCacheStore::warm()
{
    try {
        QCoro::Task<QList<CacheEntry>> loading = _load();
        co_await std::move(loading);
    } catch (...) {
    }
}

QCoro::Task<void> ResumeCacheStore::_serialise(std::function<QCoro::Task<void>()> action)
{
    // The tail is replaced before this call waits, so later calls line up behind it: with A
    // running, B waits for A and C for B.
    const SharedTask<void> previous = m_tail;
    const SharedTask<void> next(chained(previous, std::move(action)));
    m_tail = next;
    co_await next;
}

QCoro::Task<void> ResumeCacheStore::sweep()
{
    ++g_sweeps;
    const std::function<QCoro::Task<void>()> action = [this]() { return _sweep(); };
    QCoro::Task<void> serialised = _serialise(action);
    co_await std::move(serialised);
}

QCoro::Task<void> ResumeCacheStore::_sweep()
{
    QCoro::Task<std::optional<QString>> finding = _directory();
    const std::optional<QString> directory = co_await std::move(finding);
    // Only ever a real folder: an empty or relative path would name the working directory.
    if (!directory || directory->isEmpty() || !QDir::isAbsolutePath(*directory)
        || QDir(*directory).dirName() != QLatin1String("resume_cache"))
        co_return;
    QCoro::Task<QList<CacheEntry>> loading = _load();
    const QList<CacheEntry> entries = co_await std::move(loading);
    // For example, with entry A marked and B kept, A's runs are deleted by name, B's run names are
    // protected, and the folder listing then removes whatever is neither B's nor the manifest.
    const QStringList marked = planEviction(entries, m_clock.nowMs());
    QList<CacheEntry> kept;
    QSet<QString> keptNames;
    for (const CacheEntry &entry : entries) {
        if (marked.contains(entry.fileKey)) {
            _deleteRuns(*directory, entry.runs);
            continue;
        }
        kept.append(entry);
        for (const CachedRun &run : entry.runs)
            keptNames.insert(run.fileName);
    }
    // A folder that does not exist ends the sweep here, so no manifest is written for it.
    const QDir dir(*directory);
    if (!dir.exists())
        co_return;
    // Only the folder's own files: links are not followed and sub-folders are left alone.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        if (name == QLatin1String(kManifest) || keptNames.contains(name))
            continue;
        _quietDelete(file.absoluteFilePath());
    }
    QCoro::Task<void> writing = _write(*directory, kept);
    co_await std::move(writing);
}

QCoro::Task<void> ResumeCacheStore::_write(QString directory, QList<CacheEntry> entries,
                                           std::optional<QString> evictAgainst)
{
    // The given key is passed to planEviction as pinned. A sweep gives none, so the set is empty.
    QSet<QString> pinned;
    if (evictAgainst)
        pinned.insert(*evictAgainst);
    const QStringList marked = planEviction(entries, m_clock.nowMs(), pinned);
    if (!marked.isEmpty()) {
        QList<CacheEntry> kept;
        for (const CacheEntry &entry : entries) {
            if (marked.contains(entry.fileKey))
                _deleteRuns(directory, entry.runs);
            else
                kept.append(entry);
        }
        entries = kept;
    }
    // Memory takes the new list before the file does, so after a failed write loaded() is ahead of
    // the manifest on disk.
    m_loaded = entries;
    // QSaveFile writes beside the manifest and renames over it on commit: a failed write leaves
    // the old manifest in place.
    QSaveFile file(directory + QLatin1Char('/') + QLatin1String(kManifest));
    if (!file.open(QIODevice::WriteOnly)) {
        qCInfo(lcPlayerData, "the resume cache manifest could not be opened for writing");
        co_return;
    }
    file.write(manifestText(entries));
    if (!file.commit())
        qCInfo(lcPlayerData, "the resume cache manifest could not be written");
}

void ResumeCacheStore::_deleteRuns(const QString &directory, const QList<CachedRun> &runs)
{
    for (const CachedRun &run : runs) {
        // Names from the manifest are trusted only as plain names inside the folder.
        if (!isPlainCacheFileName(run.fileName))
            continue;
        const QString path = QDir(directory).filePath(run.fileName);
        // The resolved path must also sit directly in the folder: a name such as "sub/a" has "sub"
        // as its parent and would be skipped.
        if (QFileInfo(path).absoluteDir() != QDir(directory))
            continue;
        _quietDelete(path);
    }
}

void ResumeCacheStore::_quietDelete(const QString &path)
{
    // exists() follows links and is false for a dangling one, hence the second test. Removing a
    // link leaves its target alone, and a failed removal is ignored.
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        QFile::remove(path);
}
