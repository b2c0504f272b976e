#pragma once

#include "features/download/engine/download_meta.h"
#include "features/download/engine/download_status.h"
#include "features/player/data/playback_context.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// The downloads of one title as the Downloads screen lists them.
struct DownloadGroup {
    std::optional<qint64> contentId;
    QString title;
    bool series = false;
    std::optional<QString> poster;
    QList<DownloadTaskInfo> tasks; // display order, never empty
    qint64 totalBytes = 0;         // the members' expected sizes, 0 where unknown
    int unfinished = 0;            // members whose stored status is not complete

    // Stable across refreshes: the content id, else the one task's id.
    QString key() const;
};

// One row below the list's header: a title's header, one of its downloads under it, or the only
// download of a title. Indexes point into the groups the rows were made from.
struct DownloadRowPlan {
    enum class Kind { header, child, flat };
    Kind kind = Kind::flat;
    int group = 0;
    int task = -1; // none for a header
};

// "S01E02" and "S1E2" as (season, episode); none for any other label.
std::optional<std::pair<int, int>> downloadEpisodeOrder(const std::optional<QString> &label);

// One metadata record per task: the stored record with a missing poster or size filled from the
// side maps, or a record of only those when nothing was stored.
QMap<QString, DownloadMeta> mergedDownloadMeta(const QList<DownloadTaskInfo> &tasks,
                                               const QMap<QString, DownloadMeta> &meta,
                                               const QMap<QString, QString> &posters,
                                               const QMap<QString, qint64> &sizes);

// Tasks newest first in, titles in the place of their newest task out.
QList<DownloadGroup> groupDownloads(const QList<DownloadTaskInfo> &tasks, const QMap<QString, DownloadMeta> &meta);

// A readable title from a release file name: "The.Long.Road.2019.1080p.WEB-DL.x264.mkv" gives
// "The Long Road (2019)".
QString prettyDownloadTitle(const QString &fileName);

QList<DownloadRowPlan> flattenDownloadGroups(const QList<DownloadGroup> &groups,
                                             const std::function<bool(const DownloadGroup &)> &isExpanded);

// The finished, labelled episodes of the task's series in season and episode order, at the
// task's place; none for a film or a task that is not one of them.
std::optional<LocalEpisodeRun> localEpisodeRun(const DownloadTaskInfo &task, const QList<DownloadGroup> &groups,
                                               const QMap<QString, DownloadMeta> &meta);

// The task's file: its folder and name joined; empty without a name.
QString downloadFilePath(const DownloadTaskInfo &task);
