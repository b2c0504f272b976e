#pragma once

#include "core/utils/json.h"
#include "features/download/engine/download_status.h"

#include <QString>

#include <optional>

// One engine task as the engine keeps and stores it.
struct DesktopTask {
    QString id;
    QString url;
    QString dir;
    QString name;
    DownloadStatus status = DownloadStatus::enqueued;
    int progress = 0;
    qint64 t = 0;
    std::optional<int> refused;
    // Kept besides the stored keys of the list, so an older list reads as before: the request
    // the task fetches, the size its caller gave, and the validator (ETag, else Last-Modified)
    // of the answer its partial file came from.
    std::optional<DownloadOwner> owner;
    std::optional<qint64> bytes;
    std::optional<QString> validator;
    // The whole file's length as the answer its partial file came from gave it: a later range
    // must be of a file of this length.
    std::optional<qint64> total;

    QString target() const;      // dir joined with name
    QString partPath() const;    // target + ".part"
    DownloadTaskInfo info() const;

    // Keys in the order "id", "url", "dir", "name", "status", "progress", "t", "refused", then
    // "ch", "msg", "bytes", "validator", "total"; optional ones only when set.
    Json toJson() const;
    // Throws FormatError when the element breaks the reading rules.
    static DesktopTask fromJson(const Json &json);
};
