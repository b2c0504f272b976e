/*
 * Fetches the files of one title and flattens the nested answer, group then label then rows, into
 * a single list ordered by position. fetchFiles sends the request, and filesFromAnswer walks the
 * answer and builds entries with ApiFile::fromJson, passing the label down as the fallback
 * resolution. A FormatError from a row is not caught here, so one bad row fails the whole list.
 */
#include "core/catalogue/files_api.h"

#include "core/utils/json.h"

#include <QSet>

#include <algorithm>

ApiFile ApiFile::fromJson(const Json &o, const QString &groupLabel)
{
    ApiFile f;
    f.id = jsonWhole(o, "id").value_or(0);
    f.fileName = jsonText(o, "file_name");
    f.resolutionLabel = jsonText(o, "resolution_label", groupLabel);
    f.fileSizeBytes = jsonWhole(o, "file_size_bytes").value_or(0);
    f.channelId = jsonWhole(o, "channel_id");
    f.messageId = jsonWhole(o, "message_id");
    f.source = jsonOptionalText(o, "source");
    f.encoderName = jsonOptionalText(o, "encoder_name");
    f.isHdr = jsonBool(o, "is_hdr");
    f.engSubtitle = jsonBool(o, "eng_subtitle");
    f.forTv = jsonBool(o, "for_tv");
    f.languages = jsonTextListOf(jsonAt(o, "languages"), "languages");
    f.downloadUrl = jsonOptionalText(o, "download_url");
    f.duration = jsonWhole(o, "duration");
    // A duration below 1 counts as unknown, so callers never see 0 as a length.
    if (f.duration && *f.duration < 1)
        f.duration.reset();
    f.position = jsonWhole(o, "position").value_or(0);
    return f;
}

QList<ApiFile> filesFromAnswer(const Json &answer)
{
    QList<ApiFile> files;
    if (!answer.is_object())
        return files;
    QSet<qint64> seen;
    for (const auto &[group, labels] : answer.items()) {
        if (!labels.is_object())
            continue;
        for (const auto &[label, rows] : labels.items()) {
            const QString labelText = QString::fromStdString(label);
            for (const Json &row : jsonListOf(rows, "files")) {
                if (!row.is_object())
                    throw FormatError("expected objects in a file group");
                ApiFile file = ApiFile::fromJson(row, labelText);
                // The first occurrence wins: a file listed under two labels stays where it was
                // first read.
                if (seen.contains(file.id))
                    continue;
                seen.insert(file.id);
                files.append(std::move(file));
            }
        }
    }
    // Stable, so files with equal positions, including those set to 0 for want of one, keep the
    // order in which they were read.
    std::stable_sort(files.begin(), files.end(),
                     [](const ApiFile &a, const ApiFile &b) { return a.position < b.position; });
    return files;
}

QCoro::Task<QList<ApiFile>> fetchFiles(qint64 contentId, ApiClient &client)
{
    const Json answer = co_await client.getJson(QStringLiteral("/api/content/")
                                                + QString::number(contentId) + QStringLiteral("/files"));
    co_return filesFromAnswer(answer);
}
