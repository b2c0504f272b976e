#pragma once

#include "features/download/engine/download_meta.h"
#include "features/download/engine/download_status.h"
#include "features/player/data/playback_context.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// A finished download on disk that the player can open in place of the stream.
struct LocalCopy {
    QString title;
    QString path;
    std::optional<LocalEpisodeRun> run; // a series whose downloaded episodes form a run
    bool isSeries = false;
    std::optional<qint64> expectedBytes;
    qint64 contentId = 0;
    std::optional<QString> poster;
};

// What is asked of the downloads: a film with none of the episode fields, an episode with its
// season key and index.
struct LocalCopyQuery {
    std::optional<int> episodeIndex;
    std::optional<QString> episodeLabel;
    std::optional<QString> seasonKey;
};

// The finished file of a title (or of that very episode) that is still on disk, found the way the
// Downloads screen groups downloads. Any failure reading the lists gives none: the caller streams.
QCoro::Task<std::optional<LocalCopy>> finishedLocalCopy(qint64 contentId, LocalCopyQuery query = {});

// The same question over a task list (newest first) and its merged metadata.
std::optional<LocalCopy> localCopyAmong(qint64 contentId, const LocalCopyQuery &query,
                                        const QList<DownloadTaskInfo> &tasks, const QMap<QString, DownloadMeta> &meta);
