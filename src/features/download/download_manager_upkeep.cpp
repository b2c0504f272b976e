// The download manager's start-up with the recovery of what a previous run left half done, and
// the viewer's upkeep: pause, resume, retry, remove, and the look-ups of other screens.

#include "features/download/download_manager.h"

#include "features/download/engine/desktop_download_engine.h"
#include "features/download/engine/download_location.h"
#include "features/download/engine/download_log.h"
#include "features/download/engine/download_meta_store.h"
#include "features/download/engine/download_paths.h"
#include "features/download/engine/download_prefs.h"
#include "features/download/engine/download_queue.h"
#include "features/download/engine/download_side_store.h"

#include <QFileInfo>
#include <QPointer>

QCoro::Task<void> DownloadManager::ensureReady()
{
    if (!m_ready.isValid())
        m_ready = SharedTask<void>(prepare());
    return m_ready.task();
}

QCoro::Task<void> DownloadManager::prepare()
{
    const QPointer<DownloadManager> self(this);
    // This platform has no download service of its own: the desktop engine does the transfers.
    co_await m_deps.engine.load();
    if (!self)
        co_return;
    listenToEngine();
    co_await m_deps.queue.load();
    co_await m_deps.prefs.load();
    if (!self)
        co_return;
    watchPrefs();
    if (!m_deps.queue.active().isEmpty()) {
        try {
            const std::optional<QList<DownloadTaskInfo>> tasks = co_await loadEngineTasks();
            if (self && tasks) {
                co_await adoptOrphanedTransfers(*tasks);
                QSet<QString> live;
                for (const DownloadTaskInfo &task : *tasks)
                    live.insert(task.taskId);
                const QList<QueuedDownload> stranded = co_await m_deps.queue.reclaimStranded(live);
                Q_UNUSED(stranded);
            }
        } catch (const std::exception &e) {
            qCWarning(lcDownload).noquote() << "recovery of active downloads stopped:" << QString::fromUtf8(e.what());
        }
    }
    if (!self)
        co_return;
    detach(m_deps.location.migrateIfNeeded(), "the move of finished downloads");
    pumpLater();
}

QCoro::Task<void> DownloadManager::adoptOrphanedTransfers(QList<DownloadTaskInfo> tasks)
{
    const QPointer<DownloadManager> self(this);
    QList<QueuedDownload> orphans;
    QSet<QString> claimed;
    for (const QueuedDownload &entry : m_deps.queue.active()) {
        if (entry.taskId)
            claimed.insert(*entry.taskId);
        else
            orphans.append(entry);
    }
    for (const QueuedDownload &orphan : std::as_const(orphans)) {
        const QString folder = co_await m_deps.location.resolveFor(orphan.series, orphan.title);
        if (!self)
            co_return;
        const QString name = DownloadLocation::targetName(orphan.name, folder);
        for (const DownloadTaskInfo &task : std::as_const(tasks)) {
            const bool live = task.status == DownloadStatus::running || task.status == DownloadStatus::enqueued
                              || task.status == DownloadStatus::paused;
            if (!live || task.filename != name || task.savedDir != folder || claimed.contains(task.taskId))
                continue;
            claimed.insert(task.taskId);
            co_await m_deps.queue.attach(orphan, task.taskId);
            if (!self)
                co_return;
            break;
        }
    }
}

void DownloadManager::watchPrefs()
{
    if (m_watchingPrefs)
        return;
    m_watchingPrefs = true;
    m_wifiOnly = m_deps.prefs.wifiOnly();
    connect(&m_deps.prefs, &DownloadPrefs::changed, this, [this] {
        if (m_deps.prefs.wifiOnly() == m_wifiOnly)
            return;
        m_wifiOnly = m_deps.prefs.wifiOnly();
        detach(applyNetworkPreference(), "the network preference");
    });
}

QCoro::Task<void> DownloadManager::applyNetworkPreference()
{
    const QPointer<DownloadManager> self(this);
    co_await ensureReady();
    // The desktop engine does not tell metered networks from others: nothing to change.
    if (self)
        emit listsChanged();
}

QCoro::Task<std::optional<QList<DownloadTaskInfo>>> DownloadManager::loadEngineTasks()
{
    std::optional<QList<DownloadTaskInfo>> tasks;
    try {
        tasks = co_await m_deps.engine.loadTasks();
    } catch (const std::exception &e) {
        qCWarning(lcDownload).noquote() << "the download list could not be read:" << QString::fromUtf8(e.what());
    }
    co_return tasks;
}

QCoro::Task<QList<DownloadTaskInfo>> DownloadManager::tasks()
{
    co_await m_deps.queue.load();
    const std::optional<QList<DownloadTaskInfo>> engine = co_await loadEngineTasks();
    QList<DownloadTaskInfo> out = m_deps.queue.asTasks();
    if (engine)
        out.append(*engine);
    co_return out;
}

QCoro::Task<bool> DownloadManager::hasFreeLane()
{
    const std::optional<int> active = co_await activeTransfers();
    co_return active && *active < kCap;
}

QCoro::Task<void> DownloadManager::pause(QString taskId)
{
    co_await m_deps.engine.pause(taskId);
}

QCoro::Task<std::optional<QString>> DownloadManager::resume(QString taskId)
{
    const QPointer<DownloadManager> self(this);
    const bool free = co_await hasFreeLane();
    if (!free || !self)
        co_return std::nullopt;
    const std::optional<QString> next = co_await m_deps.engine.resume(taskId);
    if (!self || !next)
        co_return next;
    m_reissued.insert(*next);
    co_await m_deps.queue.rekeyActive(taskId, *next);
    co_return next;
}

QCoro::Task<std::optional<QString>> DownloadManager::retry(QString taskId)
{
    const QPointer<DownloadManager> self(this);
    const bool free = co_await hasFreeLane();
    if (!free || !self)
        co_return std::nullopt;
    const std::optional<QString> next = co_await m_deps.engine.retry(taskId);
    if (!self || !next)
        co_return next;
    m_reissued.insert(*next);
    co_await m_deps.queue.rekeyActive(taskId, *next);
    co_return next;
}

QCoro::Task<void> DownloadManager::retryQueued(QString queueId)
{
    const QPointer<DownloadManager> self(this);
    co_await m_deps.queue.retry(queueId);
    if (!self)
        co_return;
    emit listsChanged();
    co_await pump();
}

QCoro::Task<void> DownloadManager::removeRecord(QString taskId, bool keepPart)
{
    co_await m_deps.engine.remove(taskId, false, keepPart);
}

QCoro::Task<void> DownloadManager::remove(QString id)
{
    return removeAll({std::move(id)});
}

QCoro::Task<void> DownloadManager::removeAll(QList<QString> ids)
{
    const QPointer<DownloadManager> self(this);
    if (ids.isEmpty())
        co_return;
    co_await ensureReady();
    if (!self)
        co_return;
    QSet<QString> queued;
    QList<QString> engineIds;
    for (const QString &id : std::as_const(ids)) {
        if (DownloadQueue::isQueuedId(id))
            queued.insert(id);
        else
            engineIds.append(id);
    }
    if (!queued.isEmpty())
        co_await m_deps.queue.removeAll(queued);
    if (!engineIds.isEmpty()) {
        const std::optional<QList<DownloadTaskInfo>> loaded = co_await loadEngineTasks();
        const QList<DownloadTaskInfo> tasks = loaded ? *loaded : QList<DownloadTaskInfo>();
        if (!self)
            co_return;
        for (const QString &id : std::as_const(engineIds)) {
            for (const DownloadTaskInfo &task : tasks) {
                if (task.taskId == id
                    && (task.status == DownloadStatus::enqueued || task.status == DownloadStatus::running))
                    co_await m_deps.engine.cancel(id);
            }
        }
        for (const QString &id : std::as_const(engineIds)) {
            co_await m_deps.engine.remove(id, true);
            co_await m_deps.queue.finish(id);
        }
    }
    if (!self)
        co_return;
    emit listsChanged();
    pumpLater();
}

QCoro::Task<QSet<QString>> DownloadManager::downloadedEpisodeLabels(qint64 contentId)
{
    const QMap<QString, DownloadMeta> records = co_await m_deps.meta.all();
    const QList<DownloadTaskInfo> all = co_await tasks();
    QSet<QString> labels;
    for (const DownloadTaskInfo &task : all) {
        if (task.status != DownloadStatus::complete || !records.contains(task.taskId))
            continue;
        const DownloadMeta record = records.value(task.taskId);
        if (record.contentId != contentId || !record.episodeLabel)
            continue;
        if (!task.filename || task.filename->isEmpty()
            || !QFileInfo(downloadpaths::join(task.savedDir, *task.filename)).isFile())
            continue;
        labels.insert(*record.episodeLabel);
    }
    co_return labels;
}

QCoro::Task<std::optional<QString>> DownloadManager::localNameStem(qint64 contentId, std::optional<QString> episodeLabel)
{
    const QMap<QString, DownloadMeta> records = co_await m_deps.meta.all();
    const QList<DownloadTaskInfo> all = co_await tasks();
    std::optional<QString> first;
    for (const DownloadTaskInfo &task : all) {
        if (!records.contains(task.taskId))
            continue;
        const DownloadMeta record = records.value(task.taskId);
        if (record.contentId != contentId || (episodeLabel && record.episodeLabel != episodeLabel))
            continue;
        if (!task.filename || task.filename->isEmpty())
            continue;
        const QString &name = *task.filename;
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString stem = dot > 0 ? name.left(dot) : name;
        if (task.status == DownloadStatus::complete)
            co_return stem;
        if (!first)
            first = stem;
    }
    co_return first;
}

QCoro::Task<QMap<QString, qint64>> DownloadManager::sizes()
{
    return m_deps.side.sizes();
}

QCoro::Task<QMap<QString, QString>> DownloadManager::posters()
{
    return m_deps.side.posters();
}

QCoro::Task<void> DownloadManager::forget(QList<QString> ids)
{
    return m_deps.side.forget(std::move(ids));
}
