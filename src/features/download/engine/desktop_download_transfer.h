#pragma once

#include "core/utils/later_delete.h"
#include "features/download/engine/desktop_download_engine.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

// One transfer under way: its client, reply and partial file.
struct DesktopDownloadEngine::Transfer {
    LaterPtr<QNetworkAccessManager> client;
    QPointer<QNetworkReply> reply;
    QFile file;
    bool stop = false;
    bool accepted = false;      // the head was taken and the partial file opened
    bool completeAt416 = false; // the partial file already held the whole file
    qint64 offset = 0;
    qint64 received = 0;
    std::optional<qint64> expected; // Content-Length, when 1 or more
    qint64 total = 0;
    // Past this many bytes of the whole file (offset and received) the transfer is stopped.
    std::optional<qint64> limit;
    // The answer to a range was not the continuation of the partial file: it is dropped and the
    // transfer starts again from zero.
    bool restartFromZero = false;
    QString error;                  // why this side ended the transfer
    std::optional<int> refused;
    std::optional<std::chrono::seconds> retryAfter;
};
