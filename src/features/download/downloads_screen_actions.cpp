// What the downloads screen does with its tasks: refresh, delete, clear, pause and resume, play
// and show on disk, and the snacks that report each.

#include "features/download/downloads_screen.h"

#include "core/navigation/navigator.h"
#include "core/utils/clock.h"
#include "core/utils/format.h"
#include "core/widgets/app_snack_bar.h"
#include "features/download/downloads_screen_count.h"
#include "features/download/engine/download_log.h"
#include "features/download/engine/download_meta_store.h"
#include "features/download/engine/download_queue.h"
#include "features/download/engine/download_reveal.h"
#include "features/player/open_player.h"

#include <QFileInfo>

#include <algorithm>

// A second pull while one is running is dropped, so the spinner goes up once and comes down once,
// when refresh() has finished.
void DownloadsScreenController::pullRefresh()
{
    if (m_pulling)
        return;
    m_pulling = true;
    emit refreshingChanged();
    // The guard is passed as a parameter, not captured: a coroutine copies its parameters into its
    // frame, while captures would die with the temporary lambda at the end of this statement.
    detach([](QPointer<DownloadsScreenController> self) -> QCoro::Task<void> {
        co_await self->refresh();
        // The screen can be destroyed while refresh() is suspended; the QPointer is then null and
        // no member may be touched.
        if (!self)
            co_return;
        self->m_pulling = false;
        emit self->refreshingChanged();
    }(this), "the download list");
}

void DownloadsScreenController::retryLoad()
{
    // Both flags change before the signal, so the view goes straight from the failure to loading.
    // empty() stays false as long as m_loading is set.
    m_failed = false;
    m_loading = true;
    emit viewChanged();
    detach(refresh(), "the download list");
}

void DownloadsScreenController::requestDeleteSelected()
{
    // Counts only selected tasks that are complete and whose file is still on disk. A finished
    // download whose file was already removed by hand adds nothing to the count or the size.
    int files = 0;
    qint64 bytes = 0;
    for (const DownloadTaskInfo &task : std::as_const(m_tasks)) {
        if (!m_selected.contains(task.taskId) || statusOf(task) != DownloadStatus::complete)
            continue;
        const QString path = downloadFilePath(task);
        const QFileInfo file(path);
        if (path.isEmpty() || !file.isFile())
            continue;
        ++files;
        bytes += file.size();
    }
    // With no finished file at stake there is nothing to confirm, so the deletion starts without
    // the signal.
    if (files == 0) {
        deleteSelected();
        return;
    }
    const QString title = files == 1 ? QStringLiteral("Delete 1 downloaded file?")
                                     : QStringLiteral("Delete %1 downloaded files?").arg(files);
    const QString size = byteSizeLabel(bytes);
    QString message = files == 1
                          ? QStringLiteral("The finished file (%1) is removed from this computer.").arg(size)
                          : QStringLiteral("The %1 finished files (%2) are removed from this computer.").arg(files).arg(size);
    if (files < m_selected.size())
        message += QStringLiteral(" Unfinished downloads in the selection are cancelled.");
    emit confirmDelete(title, message, QStringLiteral("Delete"));
}

void DownloadsScreenController::deleteSelected()
{
    detach(deleteSelectedNow(), "deleting downloads");
}

QCoro::Task<void> DownloadsScreenController::deleteSelectedNow()
{
    // The ids are gathered in list order before the first await, because the poll can replace
    // m_tasks and the user can change the selection while the manager works.
    const QPointer<DownloadsScreenController> self(this);
    QList<QString> ids;
    for (const DownloadTaskInfo &task : std::as_const(m_tasks))
        if (m_selected.contains(task.taskId))
            ids.append(task.taskId);
    // Cleared before anything is awaited, so the heading and the rows drop the selection at once
    // and a second call made meanwhile finds no ids to delete.
    m_selected.clear();
    refreshAllRows();
    emit selectionChanged();
    // A local reference to the manager, which belongs to the caller of the screen, so later steps
    // need not go through m_deps.
    DownloadManager &manager = m_deps.manager;
    co_await manager.removeAll(ids);
    if (!self)
        co_return;
    // Live progress, bytes on disk and speed are all keyed by task id, so each removed id is taken
    // out of all three.
    for (const QString &id : std::as_const(ids)) {
        m_live.remove(id);
        m_onDisk.remove(id);
        m_meter.forget(id);
    }
    // No check is needed between these two calls: they use only the local manager and ids. The
    // check comes before refresh(), which needs the screen.
    co_await manager.forget(ids);
    co_await manager.metaStore().forget(ids);
    if (!self)
        co_return;
    co_await refresh();
}

void DownloadsScreenController::remove(const QString &taskId)
{
    detach(removeNow(taskId), "cancelling a download");
}

// The id is taken by value so that the coroutine frame owns it; a reference from the caller could
// dangle after the first suspension.
QCoro::Task<void> DownloadsScreenController::removeNow(QString taskId)
{
    const QPointer<DownloadsScreenController> self(this);
    DownloadManager &manager = m_deps.manager;
    co_await manager.remove(taskId);
    if (!self)
        co_return;
    m_live.remove(taskId);
    const QList<QString> ids{taskId};
    co_await manager.forget(ids);
    co_await manager.metaStore().forget(ids);
    if (!self)
        co_return;
    co_await refresh();
}

QCoro::Task<void> DownloadsScreenController::clearFinishedNow()
{
    const QPointer<DownloadsScreenController> self(this);
    DownloadManager &manager = m_deps.manager;
    QList<QString> dropped;
    // The loop walks its own copy, since m_tasks may be replaced during an await and that would
    // invalidate the iteration. QList shares its data, so the copy costs little until one side
    // changes.
    const QList<DownloadTaskInfo> tasks = m_tasks;
    for (const DownloadTaskInfo &task : tasks) {
        if (statusOf(task) != DownloadStatus::complete)
            continue;
        // The record goes; the file stays in the download folder.
        co_await manager.removeRecord(task.taskId);
        if (!self)
            co_return;
        dropped.append(task.taskId);
    }
    // The removed ids are forgotten in one batch after the loop, not one by one.
    co_await manager.forget(dropped);
    co_await manager.metaStore().forget(dropped);
    if (!self)
        co_return;
    co_await refresh();
}

void DownloadsScreenController::pauseResume(const QString &taskId)
{
    detach(pauseResumeNow(taskId), "pausing or resuming a download");
}

QCoro::Task<void> DownloadsScreenController::pauseResumeNow(QString taskId)
{
    const QPointer<DownloadsScreenController> self(this);
    const DownloadTaskInfo *found = findTask(taskId);
    if (!found)
        co_return;
    const DownloadTaskInfo task = *found;
    // The status is read once and picks the branch; it is not read again after the awaits below.
    const DownloadStatus status = statusOf(task);
    DownloadManager &manager = m_deps.manager;
    // Ids of the queue go their own way: a failed or enqueued one is retried, any other status
    // changes nothing. Both cases still end in the refresh below.
    if (DownloadQueue::isQueuedId(taskId)) {
        if (status == DownloadStatus::failed || status == DownloadStatus::enqueued)
            co_await manager.retryQueued(taskId);
    } else if (status == DownloadStatus::enqueued) {
        // This desktop cannot tell a metered network, so a waiting transfer only waits its turn.
        snack(QStringLiteral("Waiting its turn"), QStringLiteral("This one starts as soon as a running download finishes."));
    } else if (status == DownloadStatus::running) {
        co_await manager.pause(taskId);
        if (!self)
            co_return;
        // Called only once the pause has completed, so the manager looks at its transfers with
        // this one already stopped.
        co_await manager.pump();
    } else if (status == DownloadStatus::paused || status == DownloadStatus::failed) {
        // Asked before resume or retry; without a free lane the task is left as it is and a snack
        // explains why.
        const bool free = co_await manager.hasFreeLane();
        if (!self)
            co_return;
        if (free) {
            std::optional<QString> next;
            if (status == DownloadStatus::paused)
                next = co_await manager.resume(taskId);
            else
                next = co_await manager.retry(taskId);
            if (!self)
                co_return;
            // Resuming or retrying can give the transfer a new id. If "a" continues as "b", the
            // record is first moved from "a" to "b", and only then is "a" forgotten. Without a new
            // id both steps are skipped.
            if (next) {
                const DownloadMeta *record = metaOf(taskId);
                // Copied to a value because the pointer from metaOf() must not be relied on once
                // the coroutine has suspended.
                const std::optional<DownloadMeta> moved = record ? std::optional(*record) : std::nullopt;
                co_await manager.metaStore().rekey(taskId, *next, moved);
                const QList<QString> old{taskId};
                co_await manager.forget(old);
            }
        } else {
            snack(QStringLiteral("Two downloads at a time"),
                  QStringLiteral("Pause one of the running files, then try this one again."));
        }
    }
    // Every branch above meets here, including those that only showed a snack, and some of them
    // have awaited since the last check.
    if (!self)
        co_return;
    co_await refresh();
}

void DownloadsScreenController::play(const QString &taskId)
{
    detach(playNow(taskId), "playing a download");
}

QCoro::Task<void> DownloadsScreenController::playNow(QString taskId)
{
    const DownloadTaskInfo *found = findTask(taskId);
    if (!found || !found->filename || found->filename->isEmpty() || !m_view)
        co_return;
    const DownloadTaskInfo task = *found;
    const DownloadMeta *record = metaOf(taskId);
    // A task without a record still plays: an empty record stands in and the title falls back to
    // the file name.
    const DownloadMeta meta = record ? *record : DownloadMeta{};
    LocalPlayback local;
    local.path = downloadFilePath(task);
    local.expectedBytes = meta.bytes;
    QString title;
    // When the file belongs to a run of local episodes, the title is the bare one and the run goes
    // to the player. Otherwise the label is joined on: title "Foo" with no episode label but
    // season label "Season 1" gives "Foo · Season 1".
    if (auto run = localEpisodeRun(task, m_groups, m_meta)) {
        title = meta.title ? *meta.title : prettyDownloadTitle(*task.filename);
        local.run = std::move(run);
        local.isSeries = true;
    } else {
        const std::optional<QString> episode = meta.episodeLabel ? meta.episodeLabel : meta.seasonLabel;
        if (meta.title)
            title = episode ? *meta.title + QStringLiteral(" \u00b7 ") + *episode : *meta.title;
        else
            title = *task.filename;
        local.isSeries = meta.series;
    }
    PlayerRequest request;
    request.local = std::move(local);
    // From here on only locals are used and nothing follows the await, so this coroutine needs no
    // guard on the screen.
    QQuickItem *context = m_view;
    const std::optional<qint64> contentId = meta.contentId;
    const std::optional<QString> poster = meta.poster;
    co_await openPlayer(context, contentId, poster, title, request);
}

void DownloadsScreenController::reveal(const QString &taskId)
{
    const DownloadTaskInfo *task = findTask(taskId);
    if (!task)
        return;
    const QString path = downloadFilePath(*task);
    // Calling an empty std::function throws, so a screen built without a reveal callback does
    // nothing here.
    if (!path.isEmpty() && m_deps.reveal)
        m_deps.reveal(path);
}

void DownloadsScreenController::snack(const QString &title, const QString &detail)
{
    // m_view is a QPointer, so this also covers a view destroyed while an action was still
    // running.
    if (!m_view)
        return;
    showAppSnackBar(m_view, AppSnackMessage{title, detail, AppSnackKind::Info, {}});
}

void DownloadsScreenController::detach(QCoro::Task<void> task, const char *what)
{
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on to its end
    // without its handle.
    detached(std::move(task), what);
}

// Awaiting inside the try rethrows the action's exception here, where it becomes a log line.
// Nothing after the await touches the screen, so it may be gone by then. The text in what is kept
// as a bare pointer across the suspension and must outlive the action; the callers here pass
// literals.
QCoro::Task<void> DownloadsScreenController::detached(QCoro::Task<void> task, const char *what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        // The actions catch nothing of what they call: the step that failed ends the action.
        qCWarning(lcDownload).noquote() << what << "failed:" << QString::fromUtf8(e.what());
    }
}
