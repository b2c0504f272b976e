#include "features/download/engine/desktop_download_engine.h"

#include "core/api/api_client.h"
#include "core/api/api_client_wire.h"
#include "core/storage/app_storage.h"
#include "core/utils/clock.h"
#include "core/utils/later_delete.h"
#include "features/download/engine/download_files.h"
#include "features/download/engine/download_log.h"
#include "features/download/engine/download_paths.h"
#include "features/download/engine/download_store.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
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
    if (!match.captured(1).isEmpty())
        range.first = match.captured(1).toLongLong();
    if (match.captured(3) != QLatin1String("*"))
        range.total = match.captured(3).toLongLong();
    return range;
}

QString splitExtension(const QString &name, QString &extension)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) {
        extension.clear();
        return name;
    }
    extension = name.mid(dot);
    return name.left(dot);
}

} // namespace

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

DesktopDownloadEngine::DesktopDownloadEngine(Config config, DownloadStore &store, Clock &clock, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_store(store), m_clock(clock)
{
    qRegisterMetaType<DesktopDownloadEvent>();
}

DesktopDownloadEngine::~DesktopDownloadEngine()
{
    // Taken out first: an abort resumes the transfer at once, and it lets go of its entry.
    const auto transfers = std::exchange(m_transfers, {});
    for (const TransferPtr &transfer : transfers) {
        transfer->stop = true;
        if (transfer->reply)
            transfer->reply->abort();
        transfer->file.close();
    }
}

DesktopDownloadEngine &DesktopDownloadEngine::instance()
{
    static auto *engine = new DesktopDownloadEngine(Config{}, DownloadStore::instance(), Clock::system());
    return *engine;
}

QCoro::Task<void> DesktopDownloadEngine::load()
{
    if (!m_loading.isValid())
        m_loading = SharedTask<void>(readStored());
    co_await m_loading;
}

QCoro::Task<void> DesktopDownloadEngine::readStored()
{
    const QPointer<DesktopDownloadEngine> self(this);
    co_await m_store.open();
    if (!self)
        co_return;
    const auto raw = m_store.read(QLatin1String(kStoreKey));
    QList<DesktopTask> tasks;
    bool damaged = false;
    if (raw && !raw->isEmpty()) {
        Json doc;
        try {
            doc = parseJson(raw->toUtf8());
        } catch (const std::exception &) {
            damaged = true;
        }
        if (!damaged && !doc.is_array())
            damaged = true;
        if (!damaged) {
            for (const Json &element : doc) {
                if (!element.is_object())
                    continue;
                try {
                    tasks.append(DesktopTask::fromJson(element));
                } catch (const FormatError &e) {
                    // One bad element costs that element, not the whole list.
                    damaged = true;
                    qCWarning(lcDownload).noquote() << "dropped a stored task:" << QString::fromUtf8(e.what());
                }
            }
        }
    }
    if (damaged) {
        qCWarning(lcDownload) << "the stored download list was damaged; its text is kept aside";
        m_store.keepBackup(QLatin1String(kStoreKey), *raw);
    }
    // Tasks added while the list was read stay behind the stored ones.
    const QList<DesktopTask> early = std::exchange(m_tasks, tasks);
    m_tasks.append(early);

    bool changed = damaged;
    for (DesktopTask &task : m_tasks) {
        if (m_transfers.contains(task.id))
            continue;
        if (task.status != DownloadStatus::running && task.status != DownloadStatus::enqueued)
            continue;
        if (downloadfiles::isOwnPart(task.partPath()))
            task.status = DownloadStatus::paused;
        else if (QFileInfo(task.target()).isFile())
            task.status = DownloadStatus::complete; // renamed, then the program ended
        else
            task.status = DownloadStatus::failed;
        if (task.status == DownloadStatus::complete)
            task.progress = 100;
        changed = true;
    }
    if (changed)
        persist();
}

QCoro::Task<QList<DownloadTaskInfo>> DesktopDownloadEngine::loadTasks()
{
    co_await load();
    QList<DownloadTaskInfo> out;
    out.reserve(m_tasks.size());
    for (const DesktopTask &task : std::as_const(m_tasks))
        out.append(task.info());
    co_return out;
}

std::optional<DesktopTask> DesktopDownloadEngine::task(const QString &id) const
{
    for (const DesktopTask &task : m_tasks)
        if (task.id == id)
            return task;
    return std::nullopt;
}

DesktopTask *DesktopDownloadEngine::find(const QString &id)
{
    for (DesktopTask &task : m_tasks)
        if (task.id == id)
            return &task;
    return nullptr;
}

QString DesktopDownloadEngine::newId()
{
    // Microseconds from a millisecond clock: the count keeps ids of one millisecond apart, and a
    // step forward keeps them apart after removals.
    qint64 micros = m_clock.nowMs() * 1000;
    QString id;
    do {
        id = QStringLiteral("dt_%1_%2").arg(micros).arg(m_tasks.size());
        ++micros;
    } while (find(id));
    return id;
}

void DesktopDownloadEngine::persist()
{
    Json list = Json::array();
    for (const DesktopTask &task : std::as_const(m_tasks))
        list.push_back(task.toJson());
    if (!m_store.writeNow(QLatin1String(kStoreKey), QString::fromUtf8(dumpJson(list))))
        throw std::runtime_error("the download list could not be stored");
}

void DesktopDownloadEngine::send(DesktopDownloadEvent event)
{
    QMetaObject::invokeMethod(
        this, [this, event] { emit this->event(event); }, Qt::QueuedConnection);
}

bool DesktopDownloadEngine::sharedWithOther(const DesktopTask &task, const QString &path) const
{
    for (const DesktopTask &other : m_tasks) {
        if (other.id == task.id)
            continue;
        if (other.target() == path || other.partPath() == path)
            return true;
    }
    return false;
}

void DesktopDownloadEngine::deleteFile(const DesktopTask &task, const QString &path)
{
    // Only a file of this task's folder, and never one another task stands for.
    if (!downloadpaths::isInside(task.dir, task.name) || sharedWithOther(task, path))
        return;
    if (QFileInfo(path).isFile())
        QFile::remove(path);
}

QString DesktopDownloadEngine::freeName(const QString &name, const QString &dir, const Request &request,
                                        bool &continuePart) const
{
    QString extension;
    const QString stem = splitExtension(name, extension);
    for (int n = 1;; ++n) {
        const QString candidate = n == 1 ? name : QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
        const QString target = downloadpaths::join(dir, candidate);
        const QString part = downloadpaths::partOf(target);
        bool taken = QFileInfo::exists(target); // a file this request did not make
        bool ownPart = n == 1 && request.keptPart;
        for (const DesktopTask &task : m_tasks) {
            if (task.target() != target)
                continue;
            const bool sameRequest = request.owner && task.owner == request.owner;
            const bool idle = task.status == DownloadStatus::paused || task.status == DownloadStatus::failed
                              || task.status == DownloadStatus::canceled;
            if (sameRequest && idle)
                ownPart = true;
            else
                taken = true;
        }
        if (!taken && QFileInfo::exists(part) && !ownPart)
            taken = true;
        if (!taken) {
            continuePart = ownPart && downloadfiles::isOwnPart(part);
            return candidate;
        }
    }
}

QCoro::Task<QString> DesktopDownloadEngine::enqueue(QString name, QString dir, QString url, Request request)
{
    const QPointer<DesktopDownloadEngine> self(this);
    co_await load();
    if (!self)
        throw std::runtime_error("the download engine is gone");
    if (!downloadpaths::isInside(dir, name))
        throw std::runtime_error("download name or folder refused");
    if (request.bytes && (*request.bytes < 0 || *request.bytes > kMaxFileBytes))
        throw std::runtime_error("download size refused");
    bool continuePart = false;
    DesktopTask task;
    task.id = newId();
    task.t = m_clock.nowMs();
    task.url = url;
    task.dir = dir;
    task.name = freeName(name, dir, request, continuePart);
    task.status = DownloadStatus::enqueued;
    task.owner = request.owner;
    task.bytes = request.bytes;
    if (continuePart) {
        // The validator of the request's earlier task goes on with its partial file.
        for (const DesktopTask &earlier : std::as_const(m_tasks))
            if (earlier.target() == task.target() && earlier.owner == task.owner && earlier.validator) {
                task.validator = earlier.validator;
                task.total = earlier.total;
            }
    }
    m_tasks.append(task);
    persist();
    send({task.id, DownloadStatus::enqueued, 0, std::nullopt, std::nullopt});
    start(task.id, continuePart);
    co_return task.id;
}

void DesktopDownloadEngine::start(const QString &id, bool resumeAllowed)
{
    auto transfer = std::make_shared<Transfer>();
    m_transfers.insert(id, transfer);
    run(id, transfer, resumeAllowed);
}

QCoro::Task<void> DesktopDownloadEngine::run(QString id, TransferPtr transfer, bool resumeAllowed)
{
    const QPointer<DesktopDownloadEngine> self(this);
    const DesktopTask *found = find(id);
    if (!found)
        co_return;
    const DesktopTask task = *found;
    const QString target = task.target();
    const QString part = task.partPath();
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
    transfer->offset = resumeAllowed && downloadfiles::isOwnPart(part) ? partInfo.size() : 0;

    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", ApiClient::userAgent);
    // Qt's silent gzip would change lengths and ranges under the engine.
    request.setRawHeader("Accept-Encoding", "identity");
    if (transfer->offset > 0) {
        request.setRawHeader("Range", "bytes=" + QByteArray::number(transfer->offset) + '-');
        if (task.validator)
            request.setRawHeader("If-Range", task.validator->toUtf8());
    }
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setSslConfiguration(m_config.ssl);
    request.setTransferTimeout(int(m_config.idleLimit.count()));

    transfer->client.reset(new QNetworkAccessManager);
    QNetworkReply *reply = transfer->client->get(request);
    transfer->reply = reply;
    reply->setReadBufferSize(kReadWindowBytes);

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
    const std::optional<qint64> earlierTotal = task.total;
    const std::optional<qint64> listed = task.bytes;
    const auto onHead = [this, self, id, transfer, reply, part, stopWith, sentValidator, earlierTotal, listed] {
        if (!self || transfer->accepted || !transfer->error.isEmpty() || transfer->stop || transfer->restartFromZero
            || transfer->completeAt416)
            return;
        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!statusAttribute.isValid())
            return;
        const int status = statusAttribute.toInt();
        if (status >= 300 && status < 400 && reply->header(QNetworkRequest::LocationHeader).isValid())
            return; // a redirect that is followed has a head of its own
        const auto range = contentRangeOf(reply->rawHeader("Content-Range"));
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
            transfer->offset = 0;
        } else {
            transfer->refused = status;
            transfer->retryAfter = apiwire::retryAfterOf(reply->rawHeader("Retry-After"));
            return stopWith(QStringLiteral("download responded %1").arg(status));
        }
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length >= 1)
            transfer->expected = length;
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
            if (fd >= 0)
                ::close(fd);
#endif
            return stopWith(QStringLiteral("cannot write the download: ") + openError);
        }
        transfer->accepted = true;

        DesktopTask *task = find(id);
        if (!task)
            return stopWith(QStringLiteral("task gone"));
        QString validator = QString::fromLatin1(reply->rawHeader("ETag"));
        if (validator.isEmpty())
            validator = QString::fromLatin1(reply->rawHeader("Last-Modified"));
        task->validator = validator.isEmpty() ? std::nullopt : std::optional(validator);
        if (!append) {
            task->progress = 0;
            // The whole length of the file this partial file is of.
            task->total = range && range->total ? range->total
                          : transfer->expected   ? std::optional(*transfer->expected)
                                                 : std::nullopt;
        }
        task->status = DownloadStatus::running;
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
        onHead();
        if (!transfer->accepted || !transfer->error.isEmpty())
            return;
        while (reply->bytesAvailable() > 0) {
            // Only what is there: a read of a fixed size allocates that size for every piece.
            const QByteArray chunk = reply->read(std::min(reply->bytesAvailable(), kReadBufferBytes));
            if (chunk.isEmpty())
                break;
            // A short write is a full disk or a lost folder: the task fails, the partial file stays.
            qint64 reached = 0;
            if (transfer->limit
                && (__builtin_add_overflow(transfer->received, qint64(chunk.size()), &reached)
                    || __builtin_add_overflow(reached, transfer->offset, &reached) || reached > *transfer->limit))
                return stopWith(QStringLiteral("download grew past its size of %1 bytes").arg(*transfer->limit));
            if (transfer->file.write(chunk) != chunk.size())
                return stopWith(QStringLiteral("cannot write the download"));
            transfer->received += chunk.size();
        }
        if (transfer->total <= 0)
            return;
        const int percent = int(std::clamp<qint64>((transfer->offset + transfer->received) * 100 / transfer->total, 0, 100));
        DesktopTask *task = find(id);
        if (task && percent != task->progress) {
            task->progress = percent;
            send({id, task->status, percent, task->refused, std::nullopt});
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, onHead);
    connect(reply, &QNetworkReply::readyRead, this, onData);

    co_await reply;
    if (!self)
        co_return;
    if (!transfer->stop && transfer->error.isEmpty() && apiwire::isHttpAnswer(*reply))
        onData(); // what arrived with the end
    bool flushed = true;
    if (transfer->file.isOpen()) {
        flushed = transfer->file.flush();
        transfer->file.close();
    }
    const auto release = [this, id, transfer] {
        if (m_transfers.value(id) == transfer)
            m_transfers.remove(id);
        if (transfer->reply)
            transfer->reply->deleteLater();
    };

    if (transfer->stop) {
        const DesktopTask *now = find(id);
        if (now && now->status == DownloadStatus::canceled)
            deleteFile(*now, now->partPath());
        co_return release();
    }
    if (transfer->restartFromZero && transfer->error.isEmpty()) {
        release();
        DesktopTask *again = find(id);
        if (!again)
            co_return;
        deleteFile(*again, again->partPath());
        again->validator.reset();
        again->total.reset();
        again->progress = 0;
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
        const QString old = done->partPath();
        done->name = freeName(done->name, done->dir, again, unused);
        if (!QFile::rename(old, done->partPath())) {
            fail(id, transfer, QStringLiteral("cannot rename the download"));
            co_return release();
        }
    }
    if (!QFile::rename(done->partPath(), done->target())) {
        fail(id, transfer, QStringLiteral("cannot rename the download"));
        co_return release();
    }
    done->status = DownloadStatus::complete;
    done->progress = 100;
    done->refused.reset();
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
    if (transfer->stop) {
        if (task->status == DownloadStatus::canceled)
            deleteFile(*task, task->partPath());
        return;
    }
    qCWarning(lcDownload).noquote() << task->name + QStringLiteral(" failed: ") + error;
    task->status = DownloadStatus::failed;
    task->refused = transfer->refused;
    try {
        persist();
    } catch (const std::exception &e) {
        qCWarning(lcDownload).noquote() << QString::fromUtf8(e.what());
    }
    send({id, DownloadStatus::failed, task->progress, task->refused, transfer->refused ? transfer->retryAfter : std::nullopt});
}

void DesktopDownloadEngine::abort(const QString &id)
{
    const TransferPtr transfer = m_transfers.take(id);
    if (!transfer)
        return;
    transfer->stop = true;
    if (transfer->file.isOpen()) {
        transfer->file.flush();
        transfer->file.close();
    }
    if (transfer->reply)
        transfer->reply->abort();
}

QCoro::Task<void> DesktopDownloadEngine::pause(QString id)
{
    co_await load();
    DesktopTask *task = find(id);
    if (!task || task->status != DownloadStatus::running)
        co_return;
    abort(id);
    task->status = DownloadStatus::paused;
    const int progress = task->progress;
    persist();
    send({id, DownloadStatus::paused, progress, std::nullopt, std::nullopt});
}

QCoro::Task<void> DesktopDownloadEngine::cancel(QString id)
{
    co_await load();
    DesktopTask *task = find(id);
    if (!task || (task->status != DownloadStatus::running && task->status != DownloadStatus::enqueued))
        co_return;
    abort(id);
    task->status = DownloadStatus::canceled;
    deleteFile(*task, task->partPath());
    const int progress = task->progress;
    persist();
    send({id, DownloadStatus::canceled, progress, std::nullopt, std::nullopt});
}

QCoro::Task<void> DesktopDownloadEngine::remove(QString id, bool deleteTarget, bool keepPart)
{
    co_await load();
    DesktopTask *task = find(id);
    if (!task)
        co_return;
    abort(id);
    task->status = DownloadStatus::canceled;
    const DesktopTask gone = *task;
    if (!keepPart)
        deleteFile(gone, gone.partPath());
    if (deleteTarget)
        deleteFile(gone, gone.target());
    m_tasks.removeIf([&](const DesktopTask &t) { return t.id == id; });
    persist();
}

QCoro::Task<void> DesktopDownloadEngine::updateSavedDir(QString id, QString dir)
{
    co_await load();
    DesktopTask *task = find(id);
    if (!task)
        co_return;
    task->dir = dir;
    persist();
}

QCoro::Task<std::optional<QString>> DesktopDownloadEngine::resume(QString id, std::optional<QString> url)
{
    return reissue(std::move(id), true, std::move(url));
}

QCoro::Task<std::optional<QString>> DesktopDownloadEngine::retry(QString id, std::optional<QString> url)
{
    return reissue(std::move(id), false, std::move(url));
}

QCoro::Task<std::optional<QString>> DesktopDownloadEngine::reissue(QString id, bool resuming, std::optional<QString> url)
{
    co_await load();
    const DesktopTask *old = find(id);
    if (!old)
        co_return std::nullopt;
    const bool accepted = resuming ? old->status == DownloadStatus::paused
                                   : old->status == DownloadStatus::failed || old->status == DownloadStatus::canceled;
    if (!accepted)
        co_return std::nullopt;
    // An intact partial file is continued by a retry too: the validator and the answer's range
    // confirm it, and an answer of the whole file starts it again from zero.
    const bool keep = downloadfiles::isOwnPart(old->partPath());
    DesktopTask next = *old;
    next.id = newId();
    next.url = url ? *url : old->url;
    next.status = DownloadStatus::enqueued;
    next.progress = keep ? old->progress : 0;
    next.t = m_clock.nowMs();
    next.refused.reset();
    if (!keep) {
        next.validator.reset();
        next.total.reset();
    }
    m_tasks.removeIf([&](const DesktopTask &t) { return t.id == id; });
    m_tasks.append(next);
    persist();
    send({next.id, DownloadStatus::enqueued, next.progress, std::nullopt, std::nullopt});
    start(next.id, keep);
    co_return next.id;
}

#include "moc_desktop_download_engine.cpp"
