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
#include "features/download/engine/download_store.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

QCoro::Task<void> DownloadManager::ensureReady()
{
    // The SharedTask in m_ready is what makes start-up happen once: prepare() is called when
    // m_ready holds no task yet, and later callers get a task on that same run.
    if (!m_ready.isValid())
        m_ready = SharedTask<void>(prepare());
    return m_ready.task();
}

QCoro::Task<void> DownloadManager::prepare()
{
    // The manager can be destroyed while this coroutine is suspended. self then turns null, and
    // the checks after the awaits keep the code from touching members of a dead object.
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
    // Comes after prefs.load() because watchPrefs() reads the current Wi-Fi setting as the
    // baseline for later comparisons.
    watchPrefs();
    try {
        co_await restoreJournal();
    } catch (const std::exception &e) {
        // A failed restore is logged and start-up goes on. The journal then stays in place, since
        // restoreJournal() drops it as its last step.
        qCWarning(lcDownload).noquote() << "journaled downloads not put back:" << QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (!m_deps.queue.active().isEmpty()) {
        try {
            const std::optional<QList<DownloadTaskInfo>> tasks = co_await loadEngineTasks();
            // An unreadable engine list gives no value here and recovery is skipped. Taken as an
            // empty list, it would make running transfers look as if they had vanished.
            if (self && tasks) {
                // Adoption goes before reclaimStranded(): it gives a task id to active requests
                // that lack one, so that a transfer the engine still has can be recognised as
                // theirs in the next step.
                co_await adoptOrphanedTransfers(*tasks);
                QSet<QString> live;
                // live takes the ids of the engine's tasks whatever their status, finished and
                // failed ones included.
                for (const DownloadTaskInfo &task : *tasks)
                    live.insert(task.taskId);
                const QList<QueuedDownload> stranded = co_await m_deps.queue.reclaimStranded(live);
                // Requests that wait again do so under their queue ids, and so do their records.
                for (const QueuedDownload &entry : stranded) {
                    if (!self)
                        co_return;
                    // The size, picture and other records were filed under the old task id, so
                    // they have to follow the request to its queue id.
                    if (entry.taskId)
                        co_await moveSideRecords(*entry.taskId, entry.id);
                }
            }
        } catch (const std::exception &e) {
            qCWarning(lcDownload).noquote() << "recovery of active downloads stopped:" << QString::fromUtf8(e.what());
        }
    }
    if (!self)
        co_return;
    // Not awaited, so start-up completes without waiting for files to be moved.
    detach(m_deps.location.migrateIfNeeded(), "the move of finished downloads");
    // The pump comes last, when active requests have been matched with the engine's tasks, so that
    // new claims start from a settled queue.
    pumpLater();
}

// Each journal value is a JSON object: "q" holds the request, "m" its metadata, "b" its size and
// "a" its picture. The three stores are read once up front, and the loop uses those snapshots to
// fill in just what is missing.
QCoro::Task<void> DownloadManager::restoreJournal()
{
    DownloadStore &store = m_deps.queue.store();
    const QMap<QString, QString> left = store.leftJournal();
    if (left.isEmpty())
        co_return;
    const QPointer<DownloadManager> self(this);
    const QMap<QString, DownloadMeta> records = co_await m_deps.meta.all();
    const QMap<QString, qint64> sizes = co_await m_deps.side.sizes();
    const QMap<QString, QString> posters = co_await m_deps.side.posters();
    if (!self)
        co_return;
    int restored = 0;
    for (auto it = left.constBegin(); it != left.constEnd(); ++it) {
        QueuedDownload entry;
        Json record;
        try {
            record = parseJson(it.value().toUtf8());
            // at() throws when "q" is absent, so an incomplete entry ends in the handler below and
            // the loop goes on with the next one.
            entry = QueuedDownload::fromJson(record.at("q"));
        } catch (const std::exception &e) {
            qCWarning(lcDownload).noquote() << "a journaled download could not be read:" << QString::fromUtf8(e.what());
            continue;
        }
        const bool back = co_await m_deps.queue.restore(entry);
        if (back)
            ++restored;
        if (!self)
            co_return;
        // Its records, when the request waits under this id and they did not reach the store.
        if (!m_deps.queue.waits(entry.id))
            continue;
        try {
            // Named arguments: GCC 12 destroys a temporary argument of an awaited call twice.
            if (!records.contains(entry.id) && record.contains("m")) {
                const DownloadMeta meta = DownloadMeta::fromJson(record["m"]);
                co_await m_deps.meta.remember(entry.id, meta);
            }
            // The type is tested before get(), so a value of another type is passed over without
            // an exception and the picture still gets its turn.
            if (!sizes.contains(entry.id) && record.contains("b") && record["b"].is_number_integer())
                co_await m_deps.side.rememberSize(entry.id, record["b"].get<qint64>());
            if (!posters.contains(entry.id) && record.contains("a") && record["a"].is_string()) {
                const QString poster = QString::fromStdString(record["a"].get<std::string>());
                co_await m_deps.side.rememberPoster(entry.id, poster);
            }
        } catch (const std::exception &e) {
            // By now the request itself is back in the queue, so a failure here costs it some of
            // its records and nothing more.
            qCWarning(lcDownload).noquote() << "a journaled download's records could not be read:"
                                            << QString::fromUtf8(e.what());
        }
        if (!self)
            co_return;
    }
    if (restored > 0)
        qCInfo(lcDownload).noquote() << restored << "download requests put back from the journal";
    // Dropped after the whole loop. An early return or an exception before this point leaves the
    // journal as it was.
    store.dropLeftJournal();
}

// Pairs active requests that have no task id with engine tasks, by file name and folder. For
// example, a request whose target is a.mkv in /d takes over a running task that saves a.mkv in /d.
// A request without a match is left as it is.
QCoro::Task<void> DownloadManager::adoptOrphanedTransfers(QList<DownloadTaskInfo> tasks)
{
    const QPointer<DownloadManager> self(this);
    QList<QueuedDownload> orphans;
    QSet<QString> claimed;
    for (const QueuedDownload &entry : m_deps.queue.active()) {
        // Tasks that already belong to a request are marked as claimed, so that no second request
        // can be attached to them.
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
            // A finished or failed task with the same name does not show that the transfer is
            // still under way, so those states are left out.
            const bool live = task.status == DownloadStatus::running || task.status == DownloadStatus::enqueued
                              || task.status == DownloadStatus::paused;
            if (!live || task.filename != name || task.savedDir != folder || claimed.contains(task.taskId))
                continue;
            // Claimed before the await, so the next request with the same name and folder has to
            // find another task.
            claimed.insert(task.taskId);
            co_await m_deps.queue.attach(orphan, task.taskId);
            if (!self)
                co_return;
            // One task per request: the search ends at the first match.
            break;
        }
    }
}

void DownloadManager::watchPrefs()
{
    // A second connection would run the handler twice for one change.
    if (m_watchingPrefs)
        return;
    m_watchingPrefs = true;
    m_wifiOnly = m_deps.prefs.wifiOnly();
    connect(&m_deps.prefs, &DownloadPrefs::changed, this, [this] {
        // changed() carries no hint of which preference it was for, so the value is compared with
        // the last one seen and other changes are ignored.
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

// No value means the list could not be read, which is not the same as an empty list. Callers that
// delete or reclaim depend on the difference; tasks() simply shows the queue alone.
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
    // Loads the queue without going through ensureReady(), so a listing does not wait for
    // recovery. Queue entries come before the engine's tasks in the result, an order that
    // localNameStem() relies on for its first match.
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
    // An unknown number of transfers counts as no free lane. With kCap at 2, one active transfer
    // gives true and two give false.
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
    // The caller gets the same empty result when no lane is free as when the engine gives no id.
    if (!free || !self)
        co_return std::nullopt;
    const std::optional<QString> next = co_await m_deps.engine.resume(taskId);
    if (!self || !next)
        co_return next;
    // The engine may continue under another id, so the returned one is marked as reissued. This is
    // done before the next await, so an engine event that arrives meanwhile finds the mark.
    m_reissued.insert(*next);
    // The active queue entry must follow to the new id, or it would go on pointing at the old
    // task.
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
    // The same bookkeeping as in resume(): mark the new id first, then move the active entry over
    // to it.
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
    // Sent before the pump, so the badge need not wait for an address to be claimed.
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
    // Start-up may still be attaching or requeueing the very entries that are to go, so it has to
    // end first.
    co_await ensureReady();
    if (!self)
        co_return;
    QSet<QString> queued;
    QList<QString> engineIds;
    for (const QString &id : std::as_const(ids)) {
        // Queue ids and engine task ids may come mixed in one call. They are sorted here because
        // each kind is removed in a different way.
        if (DownloadQueue::isQueuedId(id))
            queued.insert(id);
        else
            engineIds.append(id);
    }
    if (!queued.isEmpty()) {
        // A waiting request may keep the partial file of its last transfer for its next turn:
        // it goes with the request, or the name stays taken and the next download of the file
        // would be named "(2)".
        QList<QueuedDownload> keeping;
        // Collected before the queue drops the entries, as the kept name and folder are read from
        // them. Both must be set, since dropKeptParts() dereferences them without a test.
        for (const QList<QueuedDownload> &list : {m_deps.queue.pending(), m_deps.queue.failed(), m_deps.queue.active()})
            for (const QueuedDownload &entry : list)
                if (queued.contains(entry.id) && entry.keptName && entry.keptDir)
                    keeping.append(entry);
        co_await m_deps.queue.removeAll(queued);
        if (!self)
            co_return;
        if (!keeping.isEmpty())
            co_await dropKeptParts(keeping);
        if (!self)
            co_return;
    }
    if (!engineIds.isEmpty()) {
        const std::optional<QList<DownloadTaskInfo>> loaded = co_await loadEngineTasks();
        // If the list cannot be read, nothing is cancelled below, but the removal still goes
        // ahead.
        const QList<DownloadTaskInfo> tasks = loaded ? *loaded : QList<DownloadTaskInfo>();
        if (!self)
            co_return;
        for (const QString &id : std::as_const(engineIds)) {
            for (const DownloadTaskInfo &task : tasks) {
                // Only waiting and running tasks are cancelled; a paused or ended one goes
                // straight to removal.
                if (task.taskId == id
                    && (task.status == DownloadStatus::enqueued || task.status == DownloadStatus::running))
                    co_await m_deps.engine.cancel(id);
            }
        }
        for (const QString &id : std::as_const(engineIds)) {
            // Passes true where removeRecord() passes false to leave a finished file on disk. The
            // queue is then told as well, since an active entry knows its transfer by this id.
            co_await m_deps.engine.remove(id, true);
            co_await m_deps.queue.finish(id);
        }
    }
    if (!self)
        co_return;
    emit listsChanged();
    // A removed transfer may have freed a lane for a waiting request.
    pumpLater();
}

QCoro::Task<void> DownloadManager::dropKeptParts(QList<QueuedDownload> entries)
{
    const std::optional<QList<DownloadTaskInfo>> tasks = co_await loadEngineTasks();
    if (!tasks)
        co_return; // without the engine's list no file is known to be free
    for (const QueuedDownload &entry : std::as_const(entries)) {
        // A task of any status owns the file when folder and name both agree. A task without a
        // file name never equals a kept name.
        const bool owned = std::any_of(tasks->begin(), tasks->end(), [&](const DownloadTaskInfo &task) {
            return task.savedDir == *entry.keptDir && task.filename == *entry.keptName;
        });
        // The path is built from stored text, so a name that leads out of its folder is not used
        // for a deletion.
        if (owned || !downloadpaths::isInside(*entry.keptDir, *entry.keptName))
            continue;
        const QString part = downloadpaths::partOf(downloadpaths::join(*entry.keptDir, *entry.keptName));
        // Testing for the file first keeps a part that is already gone from being logged as a
        // failure.
        if (QFileInfo(part).isFile() && !QFile::remove(part))
            qCWarning(lcDownload).noquote() << "could not delete the partial file of" << entry.name;
    }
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
        // The engine's record can outlive the file, so an episode counts only while its file is
        // still on disk.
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
        // Without an episode label, a file of any episode of this content will do.
        if (record.contentId != contentId || (episodeLabel && record.episodeLabel != episodeLabel))
            continue;
        if (!task.filename || task.filename->isEmpty())
            continue;
        const QString &name = *task.filename;
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // Cuts at the last dot: "Show.S01E02.mkv" gives "Show.S01E02". A dot in first place is no
        // extension, so ".mkv" stays whole.
        const QString stem = dot > 0 ? name.left(dot) : name;
        // A finished download wins at once, even when an unfinished one came earlier. Otherwise
        // the first match is used, or nothing when there was none.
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
