/*
 * Holds the rules and the start loop for downloading several episodes at once. The small functions
 * choose which files qualify and word the batch bar, without touching the downloads.
 * startDownloadBatch asks the metered-network question once for the summed size, then starts the
 * files in list order and stops at the first refusal.
 */
#include "features/download/sheet/download_batch.h"

#include "core/utils/format.h"
#include "features/download/engine/download_guards.h"
#include "features/download/sheet/premium_download_api.h"

#include <QPointer>
#include <QQuickItem>

QList<DownloadFile> streamableFiles(const QList<DownloadFile> &files)
{
    QList<DownloadFile> out;
    for (const DownloadFile &file : files)
        if (file.channelId && file.messageId)
            out.append(file);
    return out;
}

// Matches by the episode label read from the file name, not by file, so another release of an
// owned episode counts as owned too. A name without a label never matches.
bool isOwnedFile(const DownloadFile &file, const QSet<QString> &owned)
{
    const auto label = episodeLabelOf(file.fileName);
    return label && owned.contains(*label);
}

QList<DownloadFile> startableFiles(const QList<DownloadFile> &files, const QSet<QString> &owned)
{
    QList<DownloadFile> out;
    for (const DownloadFile &file : files)
        if (file.channelId && file.messageId && !isOwnedFile(file, owned))
            out.append(file);
    return out;
}

// With 2 of 5 started and no reason given, the text is "Started 2 of 5. Something went wrong."
QString batchRefusalText(int started, int total, const std::optional<QString> &reason)
{
    const QString why = reason && !reason->isEmpty() ? *reason : QStringLiteral("Something went wrong.");
    if (started <= 0)
        return why;
    return QStringLiteral("Started %1 of %2. ").arg(started).arg(total) + why;
}

QString batchSizeText(qint64 bytes)
{
    if (bytes < 1)
        return {};
    return QStringLiteral(" \u00b7 ") + byteSizeLabel(bytes);
}

// A busy bar returns with empty text and disabled. Otherwise a count of zero disables the button,
// and its text tells an empty selection from a season with nothing left to fetch.
BatchBarLabel batchBarLabel(bool selecting, int count, qint64 bytes, bool busy)
{
    BatchBarLabel out;
    out.enabled = !busy && count > 0;
    if (busy)
        return out;
    if (selecting)
        out.text = count == 0 ? QStringLiteral("Pick episodes")
                              : QStringLiteral("Download %1").arg(count) + batchSizeText(bytes);
    else
        out.text = count > 0 ? QStringLiteral("Download all %1").arg(count) + batchSizeText(bytes)
                             : QStringLiteral("Everything downloaded");
    return out;
}

QCoro::Task<std::optional<QString>> startDownloadBatch(QQuickItem *context, QList<DownloadFile> files,
                                                       std::optional<qint64> contentId,
                                                       std::optional<QString> poster,
                                                       std::optional<QString> seasonLabel,
                                                       std::optional<QString> title, DownloadStarter starter)
{
    if (files.isEmpty())
        co_return std::nullopt;
    if (!starter)
        starter = [](DownloadStart request) { return DownloadManager::instance().start(std::move(request)); };
    qint64 bytes = 0;
    // Sizes below zero count as zero, so one of them cannot shrink the total named in the
    // question.
    for (const DownloadFile &file : std::as_const(files))
        bytes += std::max<qint64>(0, file.sizeBytes);
    const QPointer<QQuickItem> where(context);
    auto asking = confirmMeteredStart(where.data(), bytes, int(files.size()));
    const bool go = co_await asking;
    if (!go)
        co_return std::nullopt;
    int started = 0;
    for (const DownloadFile &file : std::as_const(files)) {
        DownloadStart request;
        request.channelId = file.channelId.value_or(0);
        request.messageId = file.messageId.value_or(0);
        request.fileName = file.fileName;
        request.contentId = contentId;
        request.title = title;
        request.isSeries = true;
        request.episodeLabel = episodeLabelOf(file.fileName);
        request.poster = poster;
        request.bytes = file.sizeBytes;
        request.seasonLabel = seasonLabel;
        auto starting = starter(std::move(request));
        // Each start is awaited before the next, so started is exact when a refusal comes. Files
        // started before it are left running.
        const DownloadResult result = co_await starting;
        // A result without an id is a refusal, and its message becomes the reason shown.
        if (!result.id)
            co_return batchRefusalText(started, int(files.size()), result.message);
        ++started;
    }
    co_return std::nullopt;
}
