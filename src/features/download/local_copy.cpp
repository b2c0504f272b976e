/*
 * Finds a finished download that can play in place of the stream. finishedLocalCopy reads tasks,
 * records, sizes and posters from the download manager, sorts and merges them, and leaves the
 * decision to localCopyAmong, which works on plain lists. That function picks the title's group,
 * then a film file or the asked episode, and copyOf turns the winning task into a LocalCopy. The
 * path is checked on disk as well, since a task can still count as complete after its file is
 * gone.
 */
#include "features/download/local_copy.h"

#include "features/download/download_manager.h"
#include "features/download/downloads_grouping.h"
#include "features/download/engine/download_log.h"
#include "features/download/engine/download_meta_store.h"

#include <QFileInfo>

#include <algorithm>

namespace {

std::optional<QString> finishedFile(const DownloadTaskInfo &task)
{
    if (task.status != DownloadStatus::complete)
        return std::nullopt;
    const QString path = downloadFilePath(task);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

// Describes a task that finishedFile has already accepted, so the path is not checked again.
// Metadata may be missing for it: the title then comes from the file name, and size and poster
// stay unset.
LocalCopy copyOf(qint64 contentId, const DownloadTaskInfo &task, const QList<DownloadGroup> &groups,
                 const QMap<QString, DownloadMeta> &meta)
{
    const auto found = meta.constFind(task.taskId);
    const DownloadMeta *m = found == meta.constEnd() ? nullptr : &*found;
    LocalCopy copy;
    copy.path = downloadFilePath(task);
    copy.run = localEpisodeRun(task, groups, meta);
    const QString fileName = task.filename.value_or(QString());
    if (copy.run) {
        copy.title = m && m->title ? *m->title : prettyDownloadTitle(fileName);
        copy.isSeries = true;
    } else {
        // A lone file gets its episode label, or failing that its season label, after the title:
        // "Show" with "E2" gives "Show · E2". A run above carries the series title alone.
        const std::optional<QString> episode = m ? (m->episodeLabel ? m->episodeLabel : m->seasonLabel) : std::nullopt;
        if (m && m->title)
            copy.title = episode ? *m->title + QStringLiteral(" \u00b7 ") + *episode : *m->title;
        else
            copy.title = fileName;
        copy.isSeries = m && m->series;
    }
    if (m) {
        copy.expectedBytes = m->bytes;
        copy.poster = m->poster;
    }
    copy.contentId = contentId;
    return copy;
}

} // namespace

std::optional<LocalCopy> localCopyAmong(qint64 contentId, const LocalCopyQuery &query,
                                        const QList<DownloadTaskInfo> &tasks, const QMap<QString, DownloadMeta> &meta)
{
    const QList<DownloadGroup> groups = groupDownloads(tasks, meta);
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const DownloadGroup &g) { return g.contentId == contentId; });
    if (group == groups.end())
        return std::nullopt;

    const bool film = !query.seasonKey && !query.episodeIndex && !query.episodeLabel;
    if (film) {
        if (group->series)
            return std::nullopt;
        // Unfinished tasks and missing files are passed over until one qualifies, whereas an
        // episode below is settled by its first match.
        for (const DownloadTaskInfo &task : group->tasks)
            if (finishedFile(task))
                return copyOf(contentId, task, groups, meta);
        return std::nullopt;
    }
    // Season key and index are needed together; a query with only one of them, or only a label,
    // ends in none.
    if (query.seasonKey && query.episodeIndex) {
        for (const DownloadTaskInfo &task : group->tasks) {
            const auto record = meta.constFind(task.taskId);
            if (record == meta.constEnd())
                continue;
            const auto identity = localEpisodeIdentity(record->episodeLabel);
            if (!identity || identity->seasonKey != *query.seasonKey || identity->episode != *query.episodeIndex)
                continue;
            // The first download of that episode decides alone.
            if (finishedFile(task))
                return copyOf(contentId, task, groups, meta);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

QCoro::Task<std::optional<LocalCopy>> finishedLocalCopy(qint64 contentId, LocalCopyQuery query)
{
    try {
        DownloadManager &manager = DownloadManager::instance();
        co_await manager.ensureReady();
        QList<DownloadTaskInfo> tasks = co_await manager.tasks();
        const QMap<QString, DownloadMeta> records = co_await manager.metaStore().all();
        const QMap<QString, qint64> sizes = co_await manager.sizes();
        const QMap<QString, QString> posters = co_await manager.posters();
        // localCopyAmong expects the newest first. The stable sort keeps tasks with equal creation
        // times in the order the manager gave.
        std::stable_sort(tasks.begin(), tasks.end(), [](const DownloadTaskInfo &a, const DownloadTaskInfo &b) {
            return a.timeCreated > b.timeCreated;
        });
        const QMap<QString, DownloadMeta> meta = mergedDownloadMeta(tasks, records, posters, sizes);
        co_return localCopyAmong(contentId, query, tasks, meta);
    } catch (const std::exception &e) {
        qCWarning(lcDownload).noquote() << "no local copy, the downloads could not be read:" << QString::fromUtf8(e.what());
    }
    co_return std::nullopt;
}
