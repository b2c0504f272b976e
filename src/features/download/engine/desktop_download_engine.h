#pragma once

#include "core/utils/shared_task.h"
#include "features/download/engine/desktop_task.h"
#include "features/download/engine/download_status.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class Clock;
class DownloadStore;

// What enqueue knows of a request beyond its name, folder and URL.
struct DesktopDownloadRequest {
    std::optional<DownloadOwner> owner; // the release file; its partial file is its own
    std::optional<qint64> bytes;        // the size the caller was told
    bool keptPart = false;              // the caller kept this name's partial file for it
};

// Moves the bytes of one file from a signed URL into the download folder: one GET per task on a
// client of its own, into the target path followed by ".part", continued with a byte range,
// renamed to the target when the last byte has arrived. Keeps its own stored task list. Knows
// nothing of titles, claims or retries: the download manager decides what to fetch and when.
class DesktopDownloadEngine : public QObject
{
    Q_OBJECT

public:
    static constexpr char kStoreKey[] = "qn:desktopDownloads:v1";
    // What the network thread may hold for a transfer before this thread has taken it. With any
    // limit, Qt stops reading the socket while a handed-over piece is unread, so the transfer
    // moves in step with this thread's wake-ups: a window of a few pieces keeps the socket read
    // while a piece is written, and still bounds the memory when the disk is slower than the link.
    static constexpr qint64 kReadWindowBytes = 16 * 1024 * 1024;
    // The largest piece taken and written at once.
    static constexpr qint64 kReadBufferBytes = 1024 * 1024;
    // No file the service lists or sends is larger (a petabyte): sizes above are refused, and
    // sums of sizes stay far from overflowing.
    static constexpr qint64 kMaxFileBytes = qint64(1) << 50;
    // A transfer whose answer gives no length may pass the size its caller listed by this much
    // before it is stopped as growing without end.
    static constexpr qint64 kListedSizeSlack = 1024 * 1024;

    struct Config {
        // The platform's trust store; tests add their authority. TLS errors are never ignored.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // Silence on the connection for this long fails the transfer: before the head, and while
        // a body stalls.
        std::chrono::milliseconds idleLimit{20'000};
    };

    using Request = DesktopDownloadRequest;

    DesktopDownloadEngine(Config config, DownloadStore &store, Clock &clock, QObject *parent = nullptr);
    ~DesktopDownloadEngine() override;

    static DesktopDownloadEngine &instance();

    QCoro::Task<void> load();
    QCoro::Task<QList<DownloadTaskInfo>> loadTasks();
    // The task id. Throws std::runtime_error when the name or folder is refused or the list
    // cannot be stored.
    QCoro::Task<QString> enqueue(QString name, QString dir, QString url, Request request = {});
    QCoro::Task<void> pause(QString id);
    // A fresh URL replaces an expired one; without it the task keeps its own.
    QCoro::Task<std::optional<QString>> resume(QString id, std::optional<QString> url = std::nullopt);
    QCoro::Task<std::optional<QString>> retry(QString id, std::optional<QString> url = std::nullopt);
    QCoro::Task<void> cancel(QString id);
    // keepPart: the partial file stays for the same request's next transfer (a retriable
    // failure); otherwise it goes.
    QCoro::Task<void> remove(QString id, bool deleteFile, bool keepPart = false);
    QCoro::Task<void> updateSavedDir(QString id, QString dir);

    // The task as stored, for the stores beside the engine (none for an unknown id).
    std::optional<DesktopTask> task(const QString &id) const;
    // Transfers under way right now (for tests and the benchmark).
    int runningTransfers() const { return int(m_transfers.size()); }

signals:
    // Queued: a listener sees the events after the step that sent them has gone on.
    void events(const DesktopDownloadEvent &event);

private:
    struct Transfer;
    using TransferPtr = std::shared_ptr<Transfer>;

    QCoro::Task<void> readStored();
    DesktopTask *find(const QString &id);
    QString newId();
    void persist();
    void send(DesktopDownloadEvent event);
    void start(const QString &id, bool resumeAllowed);
    QCoro::Task<void> run(QString id, TransferPtr transfer, bool resumeAllowed);
    void fail(const QString &id, const TransferPtr &transfer, const QString &error);
    void abort(const QString &id);
    QCoro::Task<std::optional<QString>> reissue(QString id, bool resuming, std::optional<QString> url);
    // The name this request writes to in dir: its own, or "name (2).ext" when the name's file
    // or partial file is not this request's. Sets continuePart when the partial file is its own.
    QString freeName(const QString &name, const QString &dir, const Request &request, bool &continuePart) const;
    // Another task of the list writes or wrote the same path.
    bool sharedWithOther(const DesktopTask &task, const QString &path) const;
    void deleteFile(const DesktopTask &task, const QString &path);

    Config m_config;
    DownloadStore &m_store;
    Clock &m_clock;
    QList<DesktopTask> m_tasks;
    QHash<QString, TransferPtr> m_transfers;
    SharedTask<void> m_loading;
};
