#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <optional>

// The status of a download task, stored and compared as an integer.
enum class DownloadStatus : int {
    undefined = 0,
    enqueued = 1,
    running = 2,
    complete = 3,
    failed = 4,
    canceled = 5,
    paused = 6,
};

// One read-only row of the download list: an engine task, or a queue entry in its place.
struct DownloadTaskInfo {
    QString taskId;
    DownloadStatus status = DownloadStatus::undefined;
    int progress = 0;
    QString url;
    std::optional<QString> filename;
    QString savedDir;
    qint64 timeCreated = 0;

    bool operator==(const DownloadTaskInfo &) const = default;
};

// What the engine broadcasts.
struct DesktopDownloadEvent {
    QString taskId;
    DownloadStatus status = DownloadStatus::undefined;
    int progress = 0;
    std::optional<int> refused;
    std::optional<std::chrono::seconds> retryAfter;
};

// The release file a task or queue entry fetches: its partial file is continued only by the
// same request.
struct DownloadOwner {
    qint64 channelId = 0;
    qint64 messageId = 0;
    bool operator==(const DownloadOwner &) const = default;
};
