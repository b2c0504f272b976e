#pragma once

#include "core/telemetry/report_queue.h"
#include "core/telemetry/scheduler.h"
#include "core/utils/shared_task.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>

class ApiClient;
class AppStorage;

// The program's one error reporter. It takes explicit reports, catches what reaches Qt's
// message handler as critical or fatal and what ends the process through std::terminate, keeps
// the reports in a bounded queue mirrored to a spool file, and sends them in batches to the
// service. Reports outlive a crash or a closed window through the spool and go out on the next
// launch.
//
// The process has one box (instance(), started by init()); the static calls reach the box that
// was started last. Tests build their own box over their own client, storage and scheduler.
class ErrorBox : public QObject
{
    Q_OBJECT
public:
    static constexpr int kWarning = 13;
    static constexpr int kError = 17;
    static constexpr int kFatal = 21;

    static constexpr char kIngestPath[] = "/api/errors/ingest";
    static constexpr char kInstallHeader[] = "X-QN-Install";
    static constexpr char kInstallIdKey[] = "qn:errorbox:install:v1";
    static constexpr char kSpoolFolder[] = "error_box";
    static constexpr char kSpoolFile[] = "spool.json";

    static constexpr int kBatchSize = 20;
    static constexpr qint64 kFlushDelayMs = 5'000;
    static constexpr qint64 kBackOffMs = 120'000;
    static constexpr qint64 kLaunchFloorMs = 10'000; // the first send of a launch with a spool

    ErrorBox(ApiClient &api, AppStorage &storage, Scheduler &scheduler, QObject *parent = nullptr);
    ~ErrorBox() override;

    // Build facts other parts read: "windows" (the name the service knows this client by),
    // "1.9.9" and 2555 from the compiled-in version.
    static QString surface();
    static QString appVersionName();
    static int appBuildNumber();

    // --- The process-wide facility ---------------------------------------------------------

    static ErrorBox &instance();
    // Once per process: starts instance(), hooks the uncaught-error handlers and takes the
    // storage layer's refusal reports.
    static void init();
    // Queues one report without a stack trace; nothing before init. Never fails.
    static void record(const QString &error, const QString &context = {}, int severity = kError);
    static void record(const std::exception &error, const QString &context = {},
                       int severity = kError);
    // The install id, minted once per installation.
    static QCoro::Task<QString> installId();
    // Writes the spool synchronously: the window is about to close, or start-up hung.
    static void flushToDiskNow();
    // A once-per-process filter for the embedded web view's faults ("creation", "detached").
    static void noteWebView2Fault(const QString &kind, const QString &error,
                                  const std::optional<QString> &stack, int severity);

    // Who is signed in; the sign-in service fills it. A source that throws counts as nobody.
    using UserIdSource = std::function<std::optional<QString>()>;
    static void setUserIdSource(UserIdSource source);

    // The started box that the static calls and the hooks reach, or nullptr.
    static ErrorBox *current();

    // --- This box ---------------------------------------------------------------------------

    // What init does for this box: it becomes current(), loads the spool and looks up the
    // install id. A second call does nothing.
    void start();
    bool isStarted() const { return m_started.load(); }

    // One report. On another thread it is handed to the box's thread.
    void capture(const QString &error, const std::optional<QString> &stack, int severity,
                 const QString &context);
    // For hooks that run while the process ends, on any thread: queued and written to the
    // spool before returning.
    void captureDying(const QString &error, const std::optional<QString> &stack, int severity,
                      const QString &context);
    QCoro::Task<QString> lookupInstallId();
    void writeSpoolNow();
    void noteWebView2(const QString &kind, const QString &error, const std::optional<QString> &stack,
                      int severity);

    // For tests and diagnostics.
    Json pendingEnvelopes() const { return m_queue.envelopes(); }
    int pendingCount() const { return m_queue.size(); }
    bool spoolLoaded() const { return m_loaded.load(); }
    bool isSending() const { return m_sending; }
    // The monotonic time before which no send starts, if any.
    std::optional<qint64> floorMs() const { return m_floorMs; }
    // The monotonic time the flush is due at, if scheduled.
    std::optional<qint64> flushDueMs() const { return m_flushDueMs; }
    // Resolves once the start-up spool load is over (whatever its outcome).
    QCoro::Task<void> waitForSpoolLoad();

    // True while the code that sends reports runs: what it raises is not reported.
    static bool inReportingContext();

private:
    Json envelopeFor(const QString &error, const std::optional<QString> &stack, int severity,
                     const QString &context, bool onOwnThread) const;
    void scheduleFlush();
    void flushNow();
    QCoro::Task<void> sendQueued();
    QCoro::Task<void> drain();
    void backOff();
    void raiseFloor(qint64 ms);
    void persist();
    QCoro::Task<void> runSpoolWrites();
    QCoro::Task<std::optional<QString>> spoolDir(bool create);
    void writeSpool(const QString &folder);
    QCoro::Task<void> loadSpool();
    void mergeSpool(const QString &folder);
    QCoro::Task<QString> resolveInstallId();

    ApiClient &m_api;
    AppStorage &m_storage;
    Scheduler &m_scheduler;
    Clock &m_clock;

    std::atomic<bool> m_started{false};
    ReportQueue m_queue;

    std::optional<QString> m_installId;
    SharedTask<QString> m_installLookup;

    Scheduler::Id m_flushTimer = 0;
    std::optional<qint64> m_flushDueMs;
    std::optional<qint64> m_floorMs;
    bool m_sending = false;

    bool m_writeQueued = false;
    bool m_writeRunning = false;
    // Starts the queued write on the next event-loop turn; the box's own, so a box that goes
    // away leaves no write waiting behind it.
    QTimer m_spoolTurn;
    SharedTask<void> m_spoolLoad;
    std::atomic<bool> m_loaded{false};
    std::optional<QString> m_supportPath;
    // The spool folder once known, and the lock that keeps each snapshot-and-write whole, so a
    // write from a dying thread and one from the event loop cannot land out of order.
    mutable std::mutex m_spoolMutex;
    QString m_spoolFolder;

    QSet<QString> m_webView2Filed;
};
