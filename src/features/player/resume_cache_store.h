#pragma once

#include "core/utils/shared_task.h"
#include "features/player/data/resume_cache_records.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class AppStorage;
class Clock;

// The resume byte cache folder ("resume_cache" in the support folder) and its manifest. Nothing
// in the program adds runs yet: the store loads the manifest before a stream opens and, at every
// start, prunes the folder by age and size, removes stray files and rewrites the manifest.
class ResumeCacheStore
{
public:
    static constexpr char kManifest[] = "manifest.json";

    ResumeCacheStore(AppStorage &storage, Clock &clock);
    ResumeCacheStore(const ResumeCacheStore &) = delete;
    ResumeCacheStore &operator=(const ResumeCacheStore &) = delete;

    static ResumeCacheStore &instance();
    // How many sweeps the process has started.
    static int sweeps();

    // Loads the manifest into memory; never fails.
    QCoro::Task<void> warm();
    // Prunes the folder and rewrites the manifest; never fails.
    QCoro::Task<void> sweep();

    const std::optional<QList<CacheEntry>> &loaded() const { return m_loaded; }

private:
    QCoro::Task<std::optional<QString>> _directory();
    QCoro::Task<QList<CacheEntry>> _load();
    QCoro::Task<QList<CacheEntry>> _readManifest();
    QCoro::Task<void> _write(QString directory, QList<CacheEntry> entries, std::optional<QString> evictAgainst = {});
    QCoro::Task<void> _serialise(std::function<QCoro::Task<void>()> action);
    QCoro::Task<void> _sweep();
    static void _deleteRuns(const QString &directory, const QList<CachedRun> &runs);
    static void _quietDelete(const QString &path);

    AppStorage &m_storage;
    Clock &m_clock;
    std::optional<QString> m_directory;
    std::optional<SharedTask<std::optional<QString>>> m_lookup;
    std::optional<QList<CacheEntry>> m_loaded;
    std::optional<SharedTask<QList<CacheEntry>>> m_loading;
    SharedTask<void> m_tail;
};
