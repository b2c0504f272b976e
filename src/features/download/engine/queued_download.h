#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

// One requested download in the queue. Never changed in place: every change is a copy.
struct QueuedDownload {
    QString id;
    qint64 channelId = 0;
    qint64 messageId = 0;
    QString name;
    std::optional<qint64> bytes;
    std::optional<qint64> contentId;
    std::optional<QString> poster;
    std::optional<QString> title;
    bool series = false;
    qint64 createdAt = 0;
    std::optional<QString> taskId;
    int attempts = 0;
    std::optional<qint64> notBefore;
    // The partial file this request keeps for its next transfer (name and folder), when its
    // engine task was dropped: only this entry may continue it.
    std::optional<QString> keptName;
    std::optional<QString> keptDir;

    struct Change {
        std::optional<QString> taskId{};
        std::optional<int> attempts{};
        std::optional<qint64> notBefore{};
        bool clearTaskId = false;
        bool clearNotBefore = false;
    };
    // attempts and notBefore are copied unless given; the task id is the given one or none.
    QueuedDownload copyWith(const Change &change) const;

    // "id", "ch", "msg", "name", "bytes"?, "cid"?, "poster"?, "title"?, "series"? (true only),
    // "t", "task"?, "tries"? (above 0), "nb"?, then "part"? and "partDir"?.
    Json toJson() const;
    // Throws FormatError when the element breaks the reading rules.
    static QueuedDownload fromJson(const Json &json);

    bool operator==(const QueuedDownload &) const = default;
};
