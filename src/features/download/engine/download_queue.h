#pragma once

#include "core/utils/shared_task.h"
#include "features/download/engine/download_status.h"
#include "features/download/engine/queued_download.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class Clock;
class DownloadStore;

// The downloads that were asked for and are not only the engine's business: pending requests
// waiting for their turn, active ones being claimed or handed to the engine, and failed ones.
// Three stored lists, kept parsed in memory and written whole (after a short debounce) after
// each change. Every change builds a new list, so a caller iterating an earlier copy is safe.
class DownloadQueue : public QObject
{
    Q_OBJECT

public:
    static constexpr char kPendingKey[] = "qn:downloadQueue:v1";
    static constexpr char kActiveKey[] = "qn:downloadQueueActive:v1";
    static constexpr char kFailedKey[] = "qn:downloadQueueFailed:v1";

    // The random source of ids: a uniform number from 0 to 2^32 - 1.
    using Random = std::function<quint32()>;

    DownloadQueue(DownloadStore &store, Clock &clock, Random random = {}, QObject *parent = nullptr);
    ~DownloadQueue() override;

    static DownloadQueue &instance();

    QCoro::Task<void> load();

    QList<QueuedDownload> pending() const { return m_pending; }
    QList<QueuedDownload> active() const { return m_active; }
    QList<QueuedDownload> failed() const { return m_failed; }
    std::optional<qint64> earliestDue() const;

    struct Request {
        qint64 channelId = 0;
        qint64 messageId = 0;
        QString name;
        std::optional<qint64> bytes{};
        std::optional<qint64> contentId{};
        std::optional<QString> title{};
        std::optional<QString> poster{};
        bool series = false;
    };
    QCoro::Task<QueuedDownload> add(Request request);
    std::optional<QueuedDownload> existingFor(qint64 channelId, qint64 messageId) const;
    QCoro::Task<std::optional<QueuedDownload>> takeFirst();
    QCoro::Task<void> attach(QueuedDownload entry, QString taskId);
    QCoro::Task<void> requeue(QueuedDownload entry, std::chrono::milliseconds delay);
    QCoro::Task<void> markFailed(QueuedDownload entry);
    QCoro::Task<void> finish(QString taskId);
    QCoro::Task<void> retry(QString id);
    QCoro::Task<void> removeAll(QSet<QString> ids);
    QCoro::Task<QList<QueuedDownload>> reclaimStranded(QSet<QString> liveTaskIds);
    QCoro::Task<void> rekeyActive(QString oldTaskId, QString newTaskId);
    // Puts back a request that a run journaled and lost before its lists were stored: into
    // pending, in order, when no list has its id. True when it was put back.
    QCoro::Task<bool> restore(QueuedDownload entry);
    bool waits(const QString &id) const; // in pending or failed, under its queue id
    DownloadStore &store() const { return m_store; }
    std::optional<QueuedDownload> activeFor(const QString &taskId) const;
    static bool isQueuedId(const QString &id);
    QList<DownloadTaskInfo> asTasks() const;

signals:
    void changed();

private:
    enum class List { pending, active, failed };
    QCoro::Task<void> readStored();
    QList<QueuedDownload> decode(const QString &key);
    void write(List list);
    QString newId();
    static QList<QueuedDownload> insertInOrder(QList<QueuedDownload> list, const QueuedDownload &entry);

    DownloadStore &m_store;
    Clock &m_clock;
    Random m_random;
    QList<QueuedDownload> m_pending;
    QList<QueuedDownload> m_active;
    QList<QueuedDownload> m_failed;
    SharedTask<void> m_loading;
};
