#pragma once

#include "core/api/api_client.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One release file of a title. Numbers must be JSON numbers (made whole); a present value of
// the wrong kind fails the whole read.
struct ApiFile
{
    qint64 id = 0;
    QString fileName;
    QString resolutionLabel; // the label group the row stands in when the row has none
    qint64 fileSizeBytes = 0;
    std::optional<qint64> channelId; // with messageId, locates the file for claims
    std::optional<qint64> messageId;
    std::optional<QString> source;
    std::optional<QString> encoderName;
    bool isHdr = false;
    bool engSubtitle = false;
    bool forTv = false;
    QStringList languages;
    std::optional<QString> downloadUrl;
    std::optional<qint64> duration; // seconds; below 1 counts as absent
    qint64 position = 0;            // the service's order

    static ApiFile fromJson(const Json &row, const QString &groupLabel);
};

// GET "/api/content/<id>/files" through the cached road. The answer groups rows by tier and
// then by resolution label; rows are flattened in reading order, the first row of each id
// kept, then ordered by position (rows of equal position keep their reading order). An answer
// that is not an object gives an empty list.
QCoro::Task<QList<ApiFile>> fetchFiles(qint64 contentId, ApiClient &client = api());

// The reading of fetchFiles (exposed for tests).
QList<ApiFile> filesFromAnswer(const Json &answer);
