#pragma once

#include "core/utils/shared_task.h"
#include "features/download/engine/download_status.h"
#include "features/download/engine/queued_download.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

class Clock;
class DesktopDownloadEngine;
class DownloadCount;
class DownloadFeedback;
class DownloadApi;
class DownloadLocation;
class DownloadMetaStore;
class DownloadPrefs;
class DownloadQueue;
class DownloadSideStore;
class QoeFault;
class Scheduler;

// What screens and badges hear of a transfer; per-chunk events never reach QML.
struct DownloadProgress {
    QString taskId;
    DownloadStatus status = DownloadStatus::undefined;
    int progress = 0;
};
Q_DECLARE_METATYPE(DownloadProgress)

// notStored: the request could not be kept on disk (the preference store refused it).
enum class DownloadRefusal { noPermission, noFolder, noSpace, notStored };

// What start gives: an id, or a refusal with the text the viewer is shown.
struct DownloadResult {
    std::optional<QString> id;
    std::optional<DownloadRefusal> refusal;
    std::optional<QString> message;
};

// What start is told of one release file.
struct DownloadStart {
    qint64 channelId = 0;
    qint64 messageId = 0;
    QString fileName;
    std::optional<qint64> contentId{};
    std::optional<QString> title{};
    bool isSeries = false;
    std::optional<QString> episodeLabel{};
    std::optional<QString> poster{};
    qint64 bytes = 0; // 0 or less: not known
    std::optional<QString> seasonLabel{};
};

// The one road from a wish to download a file to that file on disk: requests wait in the queue,
// the pump claims a signed address for each just before its transfer (at most two transfers at
// once, one claim at a time) and hands it to the engine; failures are judged and either wait
// with a back-off or give up. Recovery after a restart and the viewer's maintenance live in
// download_manager_upkeep.cpp.
class DownloadManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kCap = 2;
    static constexpr int kMaxAttempts = 6;
    static constexpr qint64 kRetryCeilingMs = 15'000;
    static constexpr qint64 kRetryFloorMs = 250;
    static constexpr char kFinishedFallback[] = "Ready to play.";
    static constexpr char kNotStored[] = "Quintaro could not save this download. Try again in a moment.";

    struct Deps {
        DesktopDownloadEngine &engine;
        DownloadQueue &queue;
        DownloadMetaStore &meta;
        DownloadSideStore &side;
        DownloadLocation &location;
        DownloadPrefs &prefs;
        DownloadApi &api;
        Clock &clock;
        Scheduler &scheduler;
        QoeFault &faults;
    };

    enum class PumpOutcome { started, skip, stopQueue };
    enum class Verdict { retriable, permanent };

    explicit DownloadManager(Deps deps, QObject *parent = nullptr);
    ~DownloadManager() override;

    // The process-wide manager; production parts unless a test put its own in place.
    static DownloadManager &instance();
    // nullptr restores the production one. The manager stays the caller's.
    static void setInstance(DownloadManager *manager);
    // The badge count re-counts after each change of the lists; the toasts tell starts and
    // finishes. The production manager is connected to the process-wide ones.
    static void connectViews(DownloadManager &manager, DownloadCount &count, DownloadFeedback &feedback);

    // --- The road of a download ----------------------------------------------------------
    QCoro::Task<DownloadResult> start(DownloadStart request);
    // Single flight: a call while a pump runs costs one more pass, not a second pump.
    QCoro::Task<void> pump();
    // pump() without a waiting caller; an error is logged.
    void pumpLater();

    // --- Start-up and upkeep --------------------------------------------------------------
    // The one start-up: the first call starts it, every later call shares it, failed or not.
    QCoro::Task<void> ensureReady();
    QCoro::Task<QList<DownloadTaskInfo>> tasks();
    QCoro::Task<std::optional<QList<DownloadTaskInfo>>> loadEngineTasks();
    QCoro::Task<void> pause(QString taskId);
    QCoro::Task<std::optional<QString>> resume(QString taskId);
    QCoro::Task<std::optional<QString>> retry(QString taskId);
    QCoro::Task<void> retryQueued(QString queueId);
    QCoro::Task<bool> hasFreeLane();
    // Drops the engine's record; a finished file stays, and so does a partial file when kept.
    QCoro::Task<void> removeRecord(QString taskId, bool keepPart = false);
    QCoro::Task<void> remove(QString id);
    QCoro::Task<void> removeAll(QList<QString> ids);
    QCoro::Task<void> applyNetworkPreference();
    QCoro::Task<QSet<QString>> downloadedEpisodeLabels(qint64 contentId);
    // The side maps of expected sizes and pictures, and dropping ids from them (the metadata
    // records are the meta store's: callers that drop a download forget it there too).
    QCoro::Task<QMap<QString, qint64>> sizes();
    QCoro::Task<QMap<QString, QString>> posters();
    QCoro::Task<void> forget(QList<QString> ids);
    DownloadMetaStore &metaStore() const { return m_deps.meta; }
    QCoro::Task<std::optional<QString>> localNameStem(qint64 contentId, std::optional<QString> episodeLabel = std::nullopt);

    // --- Rules, public for their tests ----------------------------------------------------
    static std::chrono::milliseconds backoffFor(const QString &id, int attempts,
                                                std::optional<std::chrono::seconds> retryAfter = std::nullopt);
    static Verdict verdictFor(int attempts, int progress, std::optional<int> refused,
                              std::optional<std::chrono::seconds> retryAfter);
    static QString permanentDetail(int progress, std::optional<int> refused,
                                   std::optional<std::chrono::seconds> retryAfter);
    // The same on every run (FNV-1a of the UTF-8 text), never negative.
    static quint32 stableHash(const QString &text);

    // The delay of the armed retry timer, none when none is armed.
    std::optional<qint64> retryDelayMs() const { return m_retryDelay; }
    bool pumping() const { return m_pumping; }

signals:
    void progress(const DownloadProgress &progress);
    // The lists changed: the badge re-counts.
    void listsChanged();
    void downloadStarted(const QString &fileName, bool waitsForWifi);
    void downloadFinished(const QString &text);

private:
    QCoro::Task<void> prepare();
    QCoro::Task<PumpOutcome> claimAndEnqueue(QueuedDownload entry);
    QCoro::Task<PumpOutcome> deferOrFail(QueuedDownload entry);
    QCoro::Task<PumpOutcome> giveUp(QueuedDownload entry, PumpOutcome outcome);
    QCoro::Task<std::optional<int>> activeTransfers();
    void armRetry(bool stopped);
    void listenToEngine();
    void onEngineEvent(const DesktopDownloadEvent &event);
    QCoro::Task<void> onTerminal(DesktopDownloadEvent event);
    // A resumed or retried transfer refused for its stale address continues on a fresh one.
    QCoro::Task<bool> reclaim(DesktopDownloadEvent event, std::optional<QueuedDownload> entry);
    QCoro::Task<void> moveSideRecords(QString from, QString to);
    QCoro::Task<void> adoptOrphanedTransfers(QList<DownloadTaskInfo> tasks);
    // Puts back the requests an earlier run journaled but never stored in its lists.
    QCoro::Task<void> restoreJournal();
    // Deletes the partial files that removed requests kept, unless an engine task owns one.
    QCoro::Task<void> dropKeptParts(QList<QueuedDownload> entries);
    void watchPrefs();
    void detach(QCoro::Task<void> task, const char *what);
    QCoro::Task<void> detached(QCoro::Task<void> task, const char *what);

    Deps m_deps;
    SharedTask<void> m_ready;
    bool m_listening = false;
    bool m_watchingPrefs = false;
    bool m_wifiOnly = false;
    bool m_pumping = false;
    bool m_rerun = false;
    quint64 m_retryTimer = 0;
    std::optional<qint64> m_retryDelay;
    // Tasks the viewer resumed or retried, and those already given a fresh address once.
    QSet<QString> m_reissued;
    QSet<QString> m_reclaimed;
};
