// One transfer of the download engine: the request with its range, the answer's head taken or
// refused, the bytes written to the partial file, and the transfer's end (complete, failed,
// stopped).

#include "features/download/engine/desktop_download_engine.h"
#include "features/download/engine/desktop_download_transfer.h"

#include "core/api/api_client.h"
#include "core/api/api_client_wire.h"
#include "core/utils/clock.h"
#include "features/download/engine/download_files.h"
#include "features/download/engine/download_log.h"
#include "features/download/engine/download_paths.h"
#include "features/download/engine/download_store.h"

#include <QCoroNetworkReply>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>

#include <stdexcept>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// https anywhere; plain http only to this machine (the stand-in and local tools).
bool isFetchable(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

struct ContentRange {
    std::optional<qint64> first;
    std::optional<qint64> total;
};

// "bytes 10-99/100" or "bytes */100"; none for anything else.
std::optional<ContentRange> contentRangeOf(const QByteArray &header)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^bytes (?:(\d+)-(\d+)|\*)/(\d+|\*)$)"));
    const auto match = pattern.match(QString::fromLatin1(header.trimmed()));
    if (!match.hasMatch())
        return std::nullopt;
    ContentRange range;
    // The position of the last byte is matched for its form but not kept; the length of the body
    // comes from Content-Length.
    if (!match.captured(1).isEmpty())
        range.first = match.captured(1).toLongLong();
    if (match.captured(3) != QLatin1String("*"))
        range.total = match.captured(3).toLongLong();
    return range;
}

} // namespace

void DesktopDownloadEngine::start(const QString &id, bool resumeAllowed)
{
    auto transfer = std::make_shared<Transfer>();
    // Registered before run(), which works straight through to its first wait and takes this entry
    // out again if it refuses the task on the way.
    m_transfers.insert(id, transfer);
    // A QCoro task starts at once and goes on after its Task object is dropped, so nobody has to
    // hold the result.
    run(id, transfer, resumeAllowed);
}

// Works in three steps: it checks the task and builds the request, lets onHead() and onData()
// handle the answer as signals arrive, and picks one ending after the wait. The endings are tried
// in order: stopped, started again from zero, failed, complete. Each ending takes the transfer out
// of m_transfers unless abort() already has.
QCoro::Task<void> DesktopDownloadEngine::run(QString id, TransferPtr transfer, bool resumeAllowed)
{
    const QPointer<DesktopDownloadEngine> self(this);
    const DesktopTask *found = find(id);
    if (!found)
        co_return;
    // A copy, since the list may change during the wait; later steps look the task up again by id.
    const DesktopTask task = *found;
    const QString target = task.target();
    const QString part = task.partPath();
    // Strict parsing makes a malformed address invalid instead of repairing it, so isFetchable()
    // refuses it.
    const QUrl url(task.url, QUrl::StrictMode);

    const auto finishWith = [this, id, transfer](const QString &error) {
        fail(id, transfer, error);
        if (m_transfers.value(id) == transfer)
            m_transfers.remove(id);
    };
    if (!isFetchable(url))
        co_return finishWith(QStringLiteral("download address refused"));
    if (!downloadpaths::isInside(task.dir, task.name))
        co_return finishWith(QStringLiteral("download name or folder refused"));
    if (!m_store.storage().ensureSync(task.dir))
        co_return finishWith(QStringLiteral("download folder unavailable"));

    const QFileInfo partInfo(part);
    // The size on disk decides where to go on, not the stored percentage. A partial file of 1000
    // bytes holds bytes 0 to 999, so the request asks for "bytes=1000-". Zero means a request for
    // the whole file without a range.
    transfer->offset = resumeAllowed && downloadfiles::isOwnPart(part) ? partInfo.size() : 0;

    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", ApiClient::userAgent);
    // Qt's silent gzip would change lengths and ranges under the engine.
    request.setRawHeader("Accept-Encoding", "identity");
    if (transfer->offset > 0) {
        request.setRawHeader("Range", "bytes=" + QByteArray::number(transfer->offset) + '-');
        // With If-Range the server sends the rest only if the file is unchanged, else the whole
        // file with status 200, which onHead() takes as a start from zero.
        if (task.validator)
            request.setRawHeader("If-Range", task.validator->toUtf8());
    }
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Under this policy Qt waits at each redirect until redirectAllowed() is emitted, so the
    // handler below checks the new address before it is fetched.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setSslConfiguration(m_config.ssl);
    // The limit counts silence, not the whole duration, so a long download that keeps moving is
    // not cut off. Qt aborts the reply when it runs out, which the ending below reports as "timed
    // out".
    request.setTransferTimeout(int(m_config.idleLimit.count()));

    transfer->client.reset(new QNetworkAccessManager);
    QNetworkReply *reply = transfer->client->get(request);
    transfer->reply = reply;
    reply->setReadBufferSize(kReadWindowBytes);

    // The first reason stays. The abort is queued because this runs inside the reply's own
    // signals, where an immediate abort could resume run() in the middle of a handler. An empty
    // reason stops the reply without making the transfer a failure; restart and completeAt416
    // depend on that.
    const auto stopWith = [transfer, reply](const QString &why) {
        if (transfer->error.isEmpty())
            transfer->error = why;
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    connect(reply, &QNetworkReply::redirected, this, [reply, stopWith](const QUrl &next) {
        if (isFetchable(next))
            emit reply->redirectAllowed();
        else
            stopWith(QStringLiteral("download redirected to a refused address"));
    });
    // The head: accepted (the partial file opens), refused, or already complete.
    const std::optional<QString> sentValidator = transfer->offset > 0 ? task.validator : std::nullopt;
    // These values come from the copy made before the request, because onHead() writes the new
    // answer's validator and length into the listed task.
    const std::optional<qint64> earlierTotal = task.total;
    const std::optional<qint64> listed = task.bytes;
    // Called by metaDataChanged and again by each onData(), so the first check lets it decide only
    // once: after an acceptance, a refusal, a stop or a restart it returns at once.
    const auto onHead = [this, self, id, transfer, reply, part, stopWith, sentValidator, earlierTotal, listed] {
        if (!self || transfer->accepted || !transfer->error.isEmpty() || transfer->stop || transfer->restartFromZero
            || transfer->completeAt416)
            return;
        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No HTTP status has arrived yet; a later call decides.
        if (!statusAttribute.isValid())
            return;
        const int status = statusAttribute.toInt();
        if (status >= 300 && status < 400 && reply->header(QNetworkRequest::LocationHeader).isValid())
            return; // a redirect that is followed has a head of its own
        const auto range = contentRangeOf(reply->rawHeader("Content-Range"));
        // Leaves the error empty, so that run() deletes the partial file and starts the same task
        // again instead of failing it.
        const auto restart = [transfer, stopWith](const char *why) {
            qCWarning(lcDownload).noquote() << QStringLiteral("the partial file is dropped: ") + QLatin1String(why);
            transfer->restartFromZero = true;
            stopWith(QString());
        };
        bool append = false;
        if (transfer->offset > 0 && status == 206) {
            // A range must start where the partial file ends, or the bytes would land wrong; and
            // it must be of the same file: the validator sent and the whole length as before.
            if (!range || range->first != transfer->offset)
                return restart("the answer is another range");
            // The stored validator was either an ETag or, without one, a Last-Modified date, so a
            // match with either header will do.
            if (sentValidator && *sentValidator != QString::fromLatin1(reply->rawHeader("ETag"))
                && *sentValidator != QString::fromLatin1(reply->rawHeader("Last-Modified")))
                return restart("the answer is of another version of the file");
            if (earlierTotal && range->total != earlierTotal)
                return restart("the answer is of a file of another length");
            append = true;
        } else if (transfer->offset > 0 && status == 416 && range && !range->first
                   && range->total == transfer->offset) {
            transfer->completeAt416 = true;
            return stopWith(QString());
        } else if (transfer->offset > 0 && status == 416) {
            // The range was refused: the partial file cannot be continued, so a retry would be
            // refused the same way.
            return restart("the range was refused");
        } else if (status == 200) {
            // A whole file answers the range request: append stays false, and the offset has to be
            // zero for the percentage and the limit to be right.
            transfer->offset = 0;
        } else {
            transfer->refused = status;
            transfer->retryAfter = apiwire::retryAfterOf(reply->rawHeader("Retry-After"));
            return stopWith(QStringLiteral("download responded %1").arg(status));
        }
        bool known = false;
        // Content-Length counts this answer's body alone. A range from byte 100 of a 1000-byte
        // file announces 900, and the offset is added back below to give 1000. A missing or zero
        // length leaves expected empty.
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length >= 1)
            transfer->expected = length;
        // Refused before the sums below, which keeps them far from overflow. An empty total
        // compares as smaller than a number, so it passes.
        if ((transfer->expected && *transfer->expected > kMaxFileBytes) || (range && range->total > kMaxFileBytes))
            return stopWith(QStringLiteral("download size refused"));
        transfer->total = transfer->expected ? transfer->offset + *transfer->expected : 0;
        // Where the file ends: the range's whole length, else the offset and the announced
        // length, else what the caller listed and a little more. Past it the file only grows.
        if (append && range && range->total)
            transfer->limit = *range->total;
        else if (transfer->expected)
            transfer->limit = transfer->offset + *transfer->expected;
        else if (listed)
            transfer->limit = *listed + kListedSizeSlack;

        // Unbuffered: each chunk reaches the file as it arrives, so a write error shows at once
        // and a killed program leaves a partial file that holds exactly what it received. A link
        // planted at the partial file's name is never followed.
        QString openError;
        const int fd = downloadfiles::openPart(part, append, openError);
        if (fd < 0 || !transfer->file.open(fd, QIODevice::Unbuffered | QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::OpenMode()),
                                           QFileDevice::AutoCloseHandle)) {
#ifdef Q_OS_UNIX
            // QFile did not take the descriptor over, so it is still ours to close.
            if (fd >= 0)
                ::close(fd);
#endif
            return stopWith(QStringLiteral("cannot write the download: ") + openError);
        }
        // Set only once the file is open, because onData() writes as soon as it sees this.
        transfer->accepted = true;

        DesktopTask *task = find(id);
        if (!task)
            return stopWith(QStringLiteral("task gone"));
        // The ETag is preferred to the date. With neither, a later continuation sends no If-Range
        // and can compare only the range's start and the whole length.
        QString validator = QString::fromLatin1(reply->rawHeader("ETag"));
        if (validator.isEmpty())
            validator = QString::fromLatin1(reply->rawHeader("Last-Modified"));
        task->validator = validator.isEmpty() ? std::nullopt : std::optional(validator);
        // A continued file keeps the percentage and whole length it had.
        if (!append) {
            task->progress = 0;
            // The whole length of the file this partial file is of.
            task->total = range && range->total ? range->total
                          : transfer->expected   ? std::optional(*transfer->expected)
                                                 : std::nullopt;
        }
        task->status = DownloadStatus::running;
        // Stored with the head, so that a program killed during the body still has the validator
        // for its partial file. The exception is caught because it must not pass through Qt's
        // signal delivery.
        try {
            persist();
        } catch (const std::exception &e) {
            return stopWith(QString::fromUtf8(e.what()));
        }
        send({id, DownloadStatus::running, task->progress, task->refused, std::nullopt});
    };
    const auto onData = [this, self, id, transfer, reply, onHead, stopWith] {
        if (!self || transfer->stop)
            return;
        // The head is judged before a byte is read, whichever signal came first, so the body of a
        // refused answer never reaches the file.
        onHead();
        if (!transfer->accepted || !transfer->error.isEmpty())
            return;
        while (reply->bytesAvailable() > 0) {
            // Only what is there: a read of a fixed size allocates that size for every piece.
            const QByteArray chunk = reply->read(std::min(reply->bytesAvailable(), kReadBufferBytes));
            // A failed read leaves bytesAvailable() above zero, and the loop would not end.
            if (chunk.isEmpty())
                break;
            // A short write is a full disk or a lost folder: the task fails, the partial file stays.
            qint64 reached = 0;
            // Checked before the write. With offset 100, 800 bytes received and a limit of 1000, a
            // chunk of 100 reaches 1000 and is written, while one of 101 stops the transfer. A sum
            // that overflows counts as past the limit.
            if (transfer->limit
                && (__builtin_add_overflow(transfer->received, qint64(chunk.size()), &reached)
                    || __builtin_add_overflow(reached, transfer->offset, &reached) || reached > *transfer->limit))
                return stopWith(QStringLiteral("download grew past its size of %1 bytes").arg(*transfer->limit));
            if (transfer->file.write(chunk) != chunk.size())
                return stopWith(QStringLiteral("cannot write the download"));
            transfer->received += chunk.size();
        }
        // Zero stands for an unknown length, for which no percentage can be given.
        if (transfer->total <= 0)
            return;
        // Offset 100 and 400 received of 1000 give 50. Sizes stay at or below kMaxFileBytes, so
        // the product with 100 fits in 64 bits.
        const int percent = int(std::clamp<qint64>((transfer->offset + transfer->received) * 100 / transfer->total, 0, 100));
        DesktopTask *task = find(id);
        // An event goes out only when the whole percentage moves, not for each chunk. The new
        // value is not stored here; the next persist() takes it along.
        if (task && percent != task->progress) {
            task->progress = percent;
            send({id, task->status, percent, task->refused, std::nullopt});
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, onHead);
    connect(reply, &QNetworkReply::readyRead, this, onData);

    co_await reply;
    // The engine may have been destroyed during the wait, so no member is used before this check.
    if (!self)
        co_return;
    if (!transfer->stop && transfer->error.isEmpty() && apiwire::isHttpAnswer(*reply))
        onData(); // what arrived with the end
    bool flushed = true;
    // Closed before an ending is chosen, because Windows does not rename or delete a file that is
    // held open.
    if (transfer->file.isOpen()) {
        flushed = transfer->file.flush();
        transfer->file.close();
    }
    // Only this transfer's own entry is taken out; after abort() there is none. The reply is
    // deleted later because run() may have been resumed from one of its signals.
    const auto release = [this, id, transfer] {
        if (m_transfers.value(id) == transfer)
            m_transfers.remove(id);
        if (transfer->reply)
            transfer->reply->deleteLater();
    };

    // A stop comes before all other outcomes: the command that called abort() sets the status and
    // sends the event. The deletion serves a cancel() that had set its status before this point
    // was reached.
    if (transfer->stop) {
        const DesktopTask *now = find(id);
        if (now && now->status == DownloadStatus::canceled)
            deleteFile(*now, now->partPath());
        co_return release();
    }
    // Cannot repeat endlessly: a restart needs an offset above zero, and the new transfer starts
    // without permission to continue.
    if (transfer->restartFromZero && transfer->error.isEmpty()) {
        // The old entry must go before start() puts the new transfer under the same id.
        release();
        DesktopTask *again = find(id);
        if (!again)
            co_return;
        deleteFile(*again, again->partPath());
        again->validator.reset();
        again->total.reset();
        again->progress = 0;
        // A list that cannot be stored does not hold up the new transfer; it is only logged.
        try {
            persist();
        } catch (const std::exception &e) {
            qCWarning(lcDownload).noquote() << QString::fromUtf8(e.what());
        }
        // Without a range this time, so the answer is the whole file or a refusal.
        start(id, false);
        co_return;
    }
    QString error = transfer->error;
    if (error.isEmpty() && !flushed)
        error = QStringLiteral("cannot write the download");
    // After completeAt416 the reply was aborted on purpose, so its error code says nothing about
    // the file.
    if (error.isEmpty() && !transfer->completeAt416) {
        const QNetworkReply::NetworkError code = reply->error();
        if (!transfer->accepted) {
            if (code == QNetworkReply::OperationCanceledError || code == QNetworkReply::TimeoutError)
                error = QStringLiteral("timed out");
            else if (!apiwire::isHttpAnswer(*reply))
                error = apiwire::transportErrorOf(code).detail();
            else
                error = QStringLiteral("download gave no answer");
        } else if (code == QNetworkReply::OperationCanceledError || code == QNetworkReply::TimeoutError) {
            error = QStringLiteral("timed out"); // the body stalled past the idle limit
        } else if (transfer->expected && transfer->received != *transfer->expected) {
            // Both numbers count this answer alone, without the offset: a range of 900 bytes that
            // brought 700 reads "700 of 900".
            error = QStringLiteral("download truncated at %1 of %2 bytes").arg(transfer->received).arg(*transfer->expected);
        } else if (code != QNetworkReply::NoError && !apiwire::isHttpAnswer(*reply)) {
            error = apiwire::transportErrorOf(code).detail();
        } else if (!transfer->expected && task.bytes && transfer->offset + transfer->received < *task.bytes) {
            // No length at all: the size the caller gave is the only check.
            error = QStringLiteral("download truncated at %1 of %2 bytes")
                        .arg(transfer->offset + transfer->received)
                        .arg(*task.bytes);
        }
    }
    if (!error.isEmpty()) {
        // The partial file stays on disk, so a retry can go on from it.
        fail(id, transfer, error);
        co_return release();
    }

    DesktopTask *done = find(id);
    if (!done)
        co_return release();
    // Another file took the name meanwhile: this one moves aside rather than replace it.
    if (QFileInfo::exists(done->target())) {
        bool unused = false;
        Request again{done->owner, done->bytes, false};
        // Read before the name changes, because partPath() follows the name.
        const QString old = done->partPath();
        // The file on disk makes the plain name taken, so "a.zip" becomes, say, "a (2).zip". The
        // partial file is renamed along with it, so that the last step finds it under the task's
        // new name.
        done->name = freeName(done->name, done->dir, again, unused);
        if (!QFile::rename(old, done->partPath())) {
            fail(id, transfer, QStringLiteral("cannot rename the download"));
            co_return release();
        }
    }
    // QFile::rename() does not overwrite: a file that appears after the check above makes this
    // fail and is not lost.
    if (!QFile::rename(done->partPath(), done->target())) {
        fail(id, transfer, QStringLiteral("cannot rename the download"));
        co_return release();
    }
    // Changed only after the rename. If the program ends in between, readStored() finds the target
    // without a partial file and marks the task complete.
    done->status = DownloadStatus::complete;
    done->progress = 100;
    done->refused.reset();
    // The file is already in place, so a list that cannot be stored is logged and the completion
    // is still announced.
    try {
        persist();
    } catch (const std::exception &e) {
        qCWarning(lcDownload).noquote() << QString::fromUtf8(e.what());
    }
    send({id, DownloadStatus::complete, 100, std::nullopt, std::nullopt});
    release();
}

void DesktopDownloadEngine::fail(const QString &id, const TransferPtr &transfer, const QString &error)
{
    if (transfer->file.isOpen())
        transfer->file.close();
    DesktopTask *task = find(id);
    if (!task)
        return;
    // pause(), cancel() or remove() has settled a stopped transfer, so it is not turned into a
    // failure.
    if (transfer->stop) {
        if (task->status == DownloadStatus::canceled)
            deleteFile(*task, task->partPath());
        return;
    }
    qCWarning(lcDownload).noquote() << task->name + QStringLiteral(" failed: ") + error;
    task->status = DownloadStatus::failed;
    // Empty for a network or disk error, which also clears the refusal of an earlier attempt.
    task->refused = transfer->refused;
    try {
        persist();
    } catch (const std::exception &e) {
        qCWarning(lcDownload).noquote() << QString::fromUtf8(e.what());
    }
    // The waiting time is passed on only together with a refusing status. The progress stays as
    // reached, since the partial file does too.
    send({id, DownloadStatus::failed, task->progress, task->refused, transfer->refused ? transfer->retryAfter : std::nullopt});
}

void DesktopDownloadEngine::abort(const QString &id)
{
    // Taken out first, because the abort may resume run() at once. Without an entry this does
    // nothing, so remove() can call it for an idle task.
    const TransferPtr transfer = m_transfers.take(id);
    if (!transfer)
        return;
    // Must be set before the abort, or run() would take the canceled reply for a timeout and fail
    // the task.
    transfer->stop = true;
    // Closed here and not left to run(), which may resume later: cancel() and remove() delete the
    // partial file right after this returns.
    if (transfer->file.isOpen()) {
        transfer->file.flush();
        transfer->file.close();
    }
    if (transfer->reply)
        transfer->reply->abort();
}
