#pragma once

#include "core/stream/download_file.h"
#include "features/download/download_manager.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QQuickItem;

// How a batch hands one file to the downloads; the download manager's start unless a caller
// brings its own.
using DownloadStarter = std::function<QCoro::Task<DownloadResult>(DownloadStart)>;

// The files of a folder view that can be fetched at full speed (both storage ids), in order.
QList<DownloadFile> streamableFiles(const QList<DownloadFile> &files);
// Of those, the ones whose episode is not on this device; a file without an episode label always is.
QList<DownloadFile> startableFiles(const QList<DownloadFile> &files, const QSet<QString> &owned);
// The file's episode is on this device.
bool isOwnedFile(const DownloadFile &file, const QSet<QString> &owned);

// What a batch start tells the viewer after a refusal: the reason alone when nothing started,
// else "Started k of n. " and the reason.
QString batchRefusalText(int started, int total, const std::optional<QString> &reason);

// The main button of the batch bar.
struct BatchBarLabel {
    QString text;    // empty while busy (a spinner shows)
    bool enabled = false;
};
// " · 1.5 GB", or "" below one byte.
QString batchSizeText(qint64 bytes);
BatchBarLabel batchBarLabel(bool selecting, int count, qint64 bytes, bool busy);

// Starts the files one after the other through the downloads, after one metered-network question
// for all of them. Answers the text to show when one was refused (the files after it are not
// tried), none when all started or the guard said no.
QCoro::Task<std::optional<QString>> startDownloadBatch(QQuickItem *context, QList<DownloadFile> files,
                                                       std::optional<qint64> contentId,
                                                       std::optional<QString> poster,
                                                       std::optional<QString> seasonLabel,
                                                       std::optional<QString> title,
                                                       DownloadStarter starter = {});
