/*
 * Takes a download request to its end. start() checks folder and space and queues the request,
 * pump() claims an address for one entry at a time and hands it to the engine, and onTerminal()
 * finishes or requeues the transfer and pumps again. Title, size and picture records follow the
 * request, under its queue id while it waits and its task id while it transfers. The manager may
 * be destroyed while a coroutine is suspended, hence the QPointer tests after waits. A timer set
 * when a pump run ends wakes it again while entries wait, unless a quota refusal stopped the
 * queue.
 */
#include "features/download/download_manager.h"

#include "core/api/api_exception.h"
#include "core/telemetry/qoe_fault.h"
#include "core/telemetry/scheduler.h"
#include "core/utils/clock.h"
#include "features/download/download_count.h"
#include "features/download/download_feedback.h"
#include "features/download/engine/desktop_download_engine.h"
#include "features/download/engine/download_api.h"
#include "features/download/engine/download_device.h"
#include "features/download/engine/download_guards.h"
#include "features/download/engine/download_location.h"
#include "features/download/engine/download_log.h"
#include "features/download/engine/download_meta_store.h"
#include "features/download/engine/download_paths.h"
#include "features/download/engine/download_prefs.h"
#include "features/download/engine/download_queue.h"
#include "features/download/engine/download_side_store.h"
#include "features/download/engine/download_store.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

constexpr char kArea[] = "download";

// Holds the manager given to setInstance(), without owning it. While it is null, instance() falls
// back to the production manager.
DownloadManager *&installed()
{
    static DownloadManager *manager = nullptr;
    return manager;
}

// Paused is not an end: a paused transfer keeps its queue entry and may go on.
bool isTerminal(DownloadStatus status)
{
    return status == DownloadStatus::complete || status == DownloadStatus::failed
           || status == DownloadStatus::canceled;
}

bool isRetriableStatus(int status)
{
    // A status outside this list, such as 404, is final unless the answer names a retry time.
    static const QList<int> retriable{408, 425, 429, 500, 502, 503, 504};
    return retriable.contains(status);
}

// The refusals of a signed address that has run out: a fresh claim may fetch the same file.
bool isStaleAddress(std::optional<int> refused)
{
    return refused && (*refused == 401 || *refused == 403 || *refused == 410);
}

QString statusDetail(int status)
{
    return QStringLiteral("status=%1").arg(status);
}

} // namespace

DownloadManager::DownloadManager(Deps deps, QObject *parent) : QObject(parent), m_deps(deps)
{
    qRegisterMetaType<DownloadProgress>();
}

DownloadManager::~DownloadManager()
{
    if (m_retryTimer)
        m_deps.scheduler.cancel(m_retryTimer);
    // Only the installed manager clears the pointer; another one being destroyed must leave it
    // alone.
    if (installed() == this)
        installed() = nullptr;
}

DownloadManager &DownloadManager::instance()
{
    if (DownloadManager *manager = installed())
        return *manager;
    static auto *production = new DownloadManager(Deps{
        DesktopDownloadEngine::instance(), DownloadQueue::instance(), DownloadMetaStore::instance(),
        DownloadSideStore::instance(), DownloadLocation::instance(), DownloadPrefs::instance(),
        DownloadApi::instance(), Clock::system(), Scheduler::system(), QoeFault::instance()});
    // The static makes the connections once. A repeated connect would count and report each event
    // twice. A manager from setInstance() returns above and gets no views here.
    static const bool connected = [] {
        connectViews(*production, DownloadCount::instance(), DownloadFeedback::instance());
        return true;
    }();
    Q_UNUSED(connected);
    return *production;
}

void DownloadManager::connectViews(DownloadManager &manager, DownloadCount &count, DownloadFeedback &feedback)
{
    // Each change of the lists leads to a re-count, so code that alters the queue only has to emit
    // listsChanged().
    connect(&manager, &DownloadManager::listsChanged, &count, &DownloadCount::refreshLater);
    connect(&manager, &DownloadManager::downloadStarted, &feedback,
            [&feedback](const QString &name, bool waitsForWifi) { feedback.started(name, waitsForWifi); });
    connect(&manager, &DownloadManager::downloadFinished, &feedback, &DownloadFeedback::finished);
}

void DownloadManager::setInstance(DownloadManager *manager)
{
    installed() = manager;
}

void DownloadManager::detach(QCoro::Task<void> task, const char *what)
{
    detached(std::move(task), what);
}

// The coroutine owns the task it awaits and is where its exceptions end, since nobody waits for
// the result. The text behind what is read after the wait, so it has to be a literal or live as
// long.
QCoro::Task<void> DownloadManager::detached(QCoro::Task<void> task, const char *what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        qCWarning(lcDownload).noquote() << what << "failed:" << QString::fromUtf8(e.what());
    }
}

// --- Start ----------------------------------------------------------------------------------

QCoro::Task<DownloadResult> DownloadManager::start(DownloadStart request)
{
    const QPointer<DownloadManager> self(this);
    co_await ensureReady();
    if (!self)
        co_return DownloadResult{};
    const QString folder = co_await m_deps.location.resolveFor(request.isSeries, request.title);
    if (!self)
        co_return DownloadResult{};
    // Named, not inside the conditions: GCC 12 miscompiles a co_await there.
    const bool access = co_await m_deps.location.ensureAccess();
    const bool ready = co_await DownloadLocation::folderReady(folder);
    // Both answers are in before either is judged, so a missing permission is named ahead of the
    // missing folder it may have caused.
    if (!self)
        co_return DownloadResult{};
    if (!access)
        co_return DownloadResult{std::nullopt, DownloadRefusal::noPermission,
                                 QStringLiteral("Storage permission is needed to save downloads.")};
    if (!ready)
        co_return DownloadResult{
            std::nullopt, DownloadRefusal::noFolder,
            QStringLiteral("Quintaro could not create the download folder. Pick another one in Settings.")};
    if (request.bytes > 0) {
        const std::optional<qint64> free = co_await DownloadDevice::freeBytes(folder);
        if (!self)
            co_return DownloadResult{};
        // Space is checked against this file plus the waiting entries of known size, as they will
        // claim the same disk. With 5 GB free, a 3 GB request behind a queued 2.5 GB one needs 5.5
        // GB and is refused. An unknown free space or an unknown request size lets the request
        // through.
        if (free) {
            qint64 needed = request.bytes;
            int queued = 0;
            for (const QueuedDownload &entry : m_deps.queue.pending()) {
                if (entry.bytes && *entry.bytes > 0) {
                    needed += *entry.bytes;
                    ++queued;
                }
            }
            if (needed > *free)
                co_return DownloadResult{std::nullopt, DownloadRefusal::noSpace, spaceComplaint(*free, needed, queued)};
        }
    }

    const std::optional<qint64> bytes = request.bytes > 0 ? std::optional(request.bytes) : std::nullopt;
    // Named, not a temporary of the co_await expression: GCC 12 destroys that twice.
    const DownloadQueue::Request queued{request.channelId, request.messageId, request.fileName, bytes,
                                        request.contentId,  request.title,     request.poster,   request.isSeries};
    // Asked before add(), because afterwards the request is in the queue either way. The answer
    // decides whether a failed journal write may be undone.
    const bool existed = m_deps.queue.existingFor(request.channelId, request.messageId).has_value();
    const QueuedDownload entry = co_await m_deps.queue.add(queued);
    if (!self)
        co_return DownloadResult{};
    // An entry that already transfers has its side records under the task id, one that still waits
    // under its queue id.
    const QString id = entry.taskId ? *entry.taskId : entry.id;
    DownloadMeta meta;
    meta.contentId = request.contentId;
    meta.title = request.title;
    meta.series = request.isSeries;
    meta.seasonLabel = request.seasonLabel;
    meta.episodeLabel = request.episodeLabel;
    meta.poster = request.poster;
    meta.bytes = bytes;
    co_await m_deps.meta.remember(id, meta);
    // Only a web address is kept as a picture to fetch; the metadata keeps the poster value as
    // given.
    const bool picture = request.poster && request.poster->startsWith(QLatin1String("http"));
    if (bytes)
        co_await m_deps.side.rememberSize(id, *bytes);
    if (picture)
        co_await m_deps.side.rememberPoster(id, *request.poster);
    if (!self)
        co_return DownloadResult{};
    // The lists are stored a moment later, together; the request itself is on disk before its id
    // is given, so a run that ends in between still has it at the next start.
    Json record{{"q", entry.toJson()}, {"m", meta.toJson()}};
    if (bytes)
        record["b"] = *bytes;
    if (picture)
        record["a"] = request.poster->toStdString();
    if (!m_deps.queue.store().journal(entry.id, QString::fromUtf8(dumpJson(record)))) {
        // Undone only if this call made the entry. A request that was there before must not vanish
        // because repeating it failed.
        if (!existed) {
            const QSet<QString> made{entry.id};
            const QList<QString> ids{id};
            co_await m_deps.queue.removeAll(made);
            co_await m_deps.meta.forget(ids);
            co_await m_deps.side.forget(ids);
        }
        co_return DownloadResult{std::nullopt, DownloadRefusal::notStored, QString::fromLatin1(kNotStored)};
    }
    emit listsChanged();
    // Only a network known to be metered waits for Wi-Fi; this build never knows one.
    const std::optional<bool> metered = co_await DownloadDevice::metered();
    if (!self)
        co_return DownloadResult{};
    // An unknown network counts as not metered.
    emit downloadStarted(request.fileName, m_deps.prefs.wifiOnly() && metered.value_or(false));
    pumpLater();
    co_return DownloadResult{id, std::nullopt, std::nullopt};
}

// --- The pump -------------------------------------------------------------------------------

void DownloadManager::pumpLater()
{
    detach(pump(), "the download pump");
}

QCoro::Task<void> DownloadManager::pump()
{
    // One pump runs at a time: two would see the same free slot and could go past kCap. A call
    // during a run leaves a note in m_rerun, and the running pump does another round for it, so an
    // entry added just after the queue looked empty is not left behind.
    if (m_pumping) {
        m_rerun = true;
        co_return;
    }
    const QPointer<DownloadManager> self(this);
    m_pumping = true;
    bool stopped = false;
    std::exception_ptr error;
    try {
        do {
            // Cleared before the round's first wait, so that a call arriving during the round
            // counts for the next one.
            m_rerun = false;
            co_await ensureReady();
            co_await m_deps.queue.load();
            if (!self)
                co_return;
            for (;;) {
                const std::optional<int> active = co_await activeTransfers();
                if (!self)
                    co_return;
                // The slots are counted afresh for each entry, as transfers may end or start
                // during the waits. No value means that the engine's list could not be read; the
                // round then ends and the retry timer tries later.
                if (!active || *active >= kCap)
                    break;
                const std::optional<QueuedDownload> entry = co_await m_deps.queue.takeFirst();
                if (!self)
                    co_return;
                if (!entry)
                    break;
                const PumpOutcome outcome = co_await claimAndEnqueue(*entry);
                if (!self)
                    co_return;
                if (outcome == PumpOutcome::stopQueue) {
                    // A quota refusal would meet the next entries too, so it ends the whole run,
                    // noted reruns included.
                    stopped = true;
                    break;
                }
            }
        } while (m_rerun && !stopped);
    } catch (...) {
        // Held back until the pump is unlocked and the timer set. Left to fly from here, it would
        // leave m_pumping true and no later pump would ever run.
        error = std::current_exception();
    }
    if (!self)
        co_return;
    m_pumping = false;
    // An error does not count as a stop, so waiting entries still get a timer. After a quota stop
    // none is set, and the queue rests until something else calls the pump.
    armRetry(error ? false : stopped);
    if (error)
        std::rethrow_exception(error);
}

QCoro::Task<std::optional<int>> DownloadManager::activeTransfers()
{
    const std::optional<QList<DownloadTaskInfo>> tasks = co_await loadEngineTasks();
    if (!tasks)
        co_return std::nullopt;
    // A paused transfer takes no slot, so pausing one lets the next entry start.
    co_return int(std::count_if(tasks->begin(), tasks->end(), [](const DownloadTaskInfo &task) {
        return task.status == DownloadStatus::running || task.status == DownloadStatus::enqueued;
    }));
}

QCoro::Task<DownloadManager::PumpOutcome> DownloadManager::claimAndEnqueue(QueuedDownload entry)
{
    const QPointer<DownloadManager> self(this);
    // The catch blocks only note the kind of refusal, since co_await is not allowed inside a
    // handler; the queue is updated after the try.
    enum class Refusal { none, quota, defer, fail };
    Refusal refusal = Refusal::none;
    std::optional<int> status;
    DownloadClaim claim;
    try {
        claim = co_await m_deps.api.claim(entry.channelId, entry.messageId, entry.name, entry.bytes, entry.contentId);
    } catch (const ApiException &e) {
        status = e.status();
        // 401, 403 and 429 stop the queue. No status or one from 500 up is a passing fault and
        // puts the entry off. The rest, such as 404, fails this entry alone and the pump goes on.
        if (status && (*status == 401 || *status == 403 || *status == 429))
            refusal = Refusal::quota;
        else if (!status || *status >= 500)
            refusal = Refusal::defer;
        else
            refusal = Refusal::fail;
    } catch (const std::exception &) {
        refusal = Refusal::defer; // an unreadable answer is the service's passing fault
    }
    if (!self)
        co_return PumpOutcome::skip;
    // Named results, not co_return co_await: GCC 12 destroys the awaited frame twice.
    PumpOutcome outcome = PumpOutcome::skip;
    if (refusal == Refusal::quota) {
        m_deps.faults.report(QStringLiteral("download_quota"), QString::fromLatin1(kArea), statusDetail(*status));
        outcome = co_await giveUp(entry, PumpOutcome::stopQueue);
        co_return outcome;
    }
    if (refusal == Refusal::defer) {
        outcome = co_await deferOrFail(entry);
        co_return outcome;
    }
    // An answer without an address cannot be transferred and counts as a refusal.
    if (refusal == Refusal::fail || claim.url.isEmpty()) {
        outcome = co_await giveUp(entry, PumpOutcome::skip);
        co_return outcome;
    }

    QString taskId;
    try {
        const QString folder = co_await m_deps.location.resolveFor(entry.series, entry.title);
        QString dir = folder;
        QString name = DownloadLocation::targetName(entry.name, folder);
        bool keptPart = false;
        // The partial file an earlier transfer of this request left goes on with a range.
        if (entry.keptName && entry.keptDir
            && QFileInfo(downloadpaths::partOf(downloadpaths::join(*entry.keptDir, *entry.keptName))).isFile()) {
            dir = *entry.keptDir;
            name = *entry.keptName;
            keptPart = true;
        }
        DesktopDownloadEngine::Request request;
        request.owner = DownloadOwner{entry.channelId, entry.messageId};
        request.bytes = entry.bytes;
        request.keptPart = keptPart;
        taskId = co_await m_deps.engine.enqueue(name, dir, claim.url, request);
    } catch (const std::exception &e) {
        qCWarning(lcDownload).noquote() << entry.name << "could not be handed over:" << QString::fromUtf8(e.what());
    }
    if (!self)
        co_return PumpOutcome::skip;
    // Covers both a thrown error and an engine that gave no id.
    if (taskId.isEmpty()) {
        outcome = co_await giveUp(entry, PumpOutcome::skip);
        co_return outcome;
    }
    // From here the entry is found by its task id, which is how onTerminal() looks it up; the side
    // records follow to the same key.
    co_await m_deps.queue.attach(entry, taskId);
    co_await moveSideRecords(entry.id, taskId);
    if (!self)
        co_return PumpOutcome::started;
    emit listsChanged();
    co_return PumpOutcome::started;
}

// Marks the entry failed and hands back the outcome the caller chose, so one path serves both a
// stopped queue and a skipped entry.
QCoro::Task<DownloadManager::PumpOutcome> DownloadManager::giveUp(QueuedDownload entry, PumpOutcome outcome)
{
    const QPointer<DownloadManager> self(this);
    co_await m_deps.queue.markFailed(entry);
    if (self)
        emit listsChanged();
    co_return outcome;
}

QCoro::Task<DownloadManager::PumpOutcome> DownloadManager::deferOrFail(QueuedDownload entry)
{
    const QPointer<DownloadManager> self(this);
    // With attempts left the entry goes back with a delay, and the pump can take others meanwhile.
    // At kMaxAttempts it fails for good.
    if (entry.attempts < kMaxAttempts)
        co_await m_deps.queue.requeue(entry, backoffFor(entry.id, entry.attempts));
    else
        co_await m_deps.queue.markFailed(entry);
    if (self)
        emit listsChanged();
    co_return PumpOutcome::skip;
}

// Works both ways: queue id to task id when a transfer starts, and back when it has to wait again.
QCoro::Task<void> DownloadManager::moveSideRecords(QString from, QString to)
{
    co_await m_deps.meta.rekey(from, to);
    co_await m_deps.side.rekey(DownloadSideStore::Kind::sizes, from, to);
    co_await m_deps.side.rekey(DownloadSideStore::Kind::posters, from, to);
}

// --- Rules ----------------------------------------------------------------------------------

quint32 DownloadManager::stableHash(const QString &text)
{
    // FNV-1a over the UTF-8 bytes. It has no per-process seed, as qHash can have, so an id gives
    // the same delay in each run.
    quint32 hash = 2166136261u;
    for (const char byte : text.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return hash;
}

std::chrono::milliseconds DownloadManager::backoffFor(const QString &id, int attempts,
                                                      std::optional<std::chrono::seconds> retryAfter)
{
    // A time named by the server wins over the steps below but is held between 1 and 120 s: 0 s
    // becomes 1 s and 600 s becomes 120 s.
    if (retryAfter)
        return std::clamp<std::chrono::milliseconds>(*retryAfter, 1s, 120s);
    const qint64 baseMs = attempts <= 0 ? 4'000 : attempts == 1 ? 12'000 : 30'000;
    // The remainder 0 to 40 becomes -20 to 20 percent, which spreads entries that failed together.
    // A remainder of 33 gives 13, so a first delay of 4000 ms becomes 4000 * 113 / 100 = 4520 ms.
    const qint64 jitter = qint64(stableHash(id) % 41) - 20;
    // The base is whole seconds, so the product is a whole number of milliseconds.
    return std::chrono::milliseconds(baseMs * (100 + jitter) / 100);
}

DownloadManager::Verdict DownloadManager::verdictFor(int attempts, int progress, std::optional<int> refused,
                                                     std::optional<std::chrono::seconds> retryAfter)
{
    // The order of the tests matters. Spent attempts end it even if the server names a retry time,
    // and a retry time outweighs the status, so a 404 with one is tried again.
    if (attempts >= kMaxAttempts)
        return Verdict::permanent;
    if (retryAfter)
        return Verdict::retriable;
    // Without a status, a transfer that had made progress is final and one that never moved is
    // tried again.
    if (!refused)
        return progress > 0 ? Verdict::permanent : Verdict::retriable;
    return isRetriableStatus(*refused) ? Verdict::retriable : Verdict::permanent;
}

QString DownloadManager::permanentDetail(int progress, std::optional<int> refused,
                                         std::optional<std::chrono::seconds> retryAfter)
{
    if (!refused)
        return progress <= 0 ? QStringLiteral("refused") : QStringLiteral("partial");
    // A status that is final by itself is reported alone, as in status=404. Otherwise only the
    // attempts can have ended it, as in "status=503 gave_up=attempts".
    if (!isRetriableStatus(*refused) && !retryAfter)
        return statusDetail(*refused);
    return statusDetail(*refused) + QStringLiteral(" gave_up=attempts");
}

// --- The retry timer ------------------------------------------------------------------------

void DownloadManager::armRetry(bool stopped)
{
    if (m_retryTimer) {
        m_deps.scheduler.cancel(m_retryTimer);
        m_retryTimer = 0;
    }
    // The delay has a value only while a timer is set, so both are cleared together here and when
    // the timer fires.
    m_retryDelay.reset();
    if (stopped || m_deps.queue.pending().isEmpty())
        return;
    // The ceiling is used when no entry has a due time or the earliest is already past; a nearer
    // due time shortens the wait.
    qint64 delay = kRetryCeilingMs;
    if (const std::optional<qint64> due = m_deps.queue.earliestDue()) {
        const qint64 left = *due - m_deps.clock.nowMs();
        if (left > 0 && left < kRetryCeilingMs)
            delay = left;
    }
    // Applied last, so an entry due in a few milliseconds does not make the pump spin.
    delay = std::max(delay, kRetryFloorMs);
    m_retryDelay = delay;
    m_retryTimer = m_deps.scheduler.schedule(delay, this, [this] {
        m_retryTimer = 0;
        m_retryDelay.reset();
        pumpLater();
    });
}

// --- Engine events --------------------------------------------------------------------------

void DownloadManager::listenToEngine()
{
    // A second connection would deliver each event twice and settle a transfer two times.
    if (m_listening)
        return;
    m_listening = true;
    connect(&m_deps.engine, &DesktopDownloadEngine::events, this, &DownloadManager::onEngineEvent);
}

void DownloadManager::onEngineEvent(const DesktopDownloadEvent &event)
{
    emit progress(DownloadProgress{event.taskId, event.status, event.progress});
    // The coroutine takes its own copy of the event, because the reference is only good during the
    // signal.
    if (isTerminal(event.status))
        detach(onTerminal(event), "a finished transfer");
}

QCoro::Task<void> DownloadManager::onTerminal(DesktopDownloadEvent event)
{
    const QPointer<DownloadManager> self(this);
    // Looked up before the first wait. A transfer the queue does not know has no entry: it is
    // still announced and the pump still runs, but nothing is requeued.
    const std::optional<QueuedDownload> entry = m_deps.queue.activeFor(event.taskId);
    // A fresh address is for transfers marked as reissued whose refusal has not been answered yet.
    // reclaim() puts its new id in both sets, so a second 403 there falls through to the verdict
    // below.
    if (event.status == DownloadStatus::failed && isStaleAddress(event.refused)
        && m_reissued.contains(event.taskId) && !m_reclaimed.contains(event.taskId)) {
        const bool continued = co_await reclaim(event, entry);
        if (!self || continued)
            co_return;
    }
    m_reissued.remove(event.taskId);
    m_reclaimed.remove(event.taskId);
    if (entry) {
        // Complete and canceled both settle the entry; only a failure needs a verdict.
        if (event.status != DownloadStatus::failed) {
            co_await m_deps.queue.finish(event.taskId);
        } else if (verdictFor(entry->attempts, event.progress, event.refused, event.retryAfter) == Verdict::retriable) {
            // Reported under this name for each retriable failure, a 429 as much as a 503.
            m_deps.faults.report(QStringLiteral("download_throttled_503"), QString::fromLatin1(kArea),
                                 QoeFault::retryAfterClass(event.retryAfter));
            // A partial file with bytes in it is this request's: its next transfer continues it.
            QueuedDownload next = *entry;
            // Read before removeRecord() drops the task. A missing partial file has size 0, so it
            // counts as nothing to keep.
            const std::optional<DesktopTask> task = m_deps.engine.task(event.taskId);
            const bool keep = task && QFileInfo(task->partPath()).size() > 0;
            next.keptName = keep ? std::optional(task->name) : std::nullopt;
            next.keptDir = keep ? std::optional(task->dir) : std::nullopt;
            try {
                // The record goes either way; keep tells whether the partial file stays for the
                // next transfer.
                co_await removeRecord(event.taskId, keep);
            } catch (const std::exception &e) {
                qCWarning(lcDownload).noquote() << "could not drop a failed transfer:" << QString::fromUtf8(e.what());
            }
            if (!self)
                co_return;
            // The request waits under its queue id again: its title, size and picture wait with it,
            // so the next claim finds them to move to its new transfer.
            co_await moveSideRecords(event.taskId, entry->id);
            if (!self)
                co_return;
            // Comes last, when the side records are back under the queue id, so that a pump taking
            // the entry finds them there.
            co_await m_deps.queue.requeue(next, backoffFor(entry->id, entry->attempts, event.retryAfter));
        } else {
            m_deps.faults.report(QStringLiteral("download_permanent_fail"), QString::fromLatin1(kArea),
                                 permanentDetail(event.progress, event.refused, event.retryAfter));
            co_await m_deps.queue.finish(event.taskId);
        }
    }
    if (!self)
        co_return;
    if (event.status == DownloadStatus::complete)
        emit downloadFinished(entry ? entry->name : QString::fromLatin1(kFinishedFallback));
    emit listsChanged();
    // The ended transfer may have freed a slot, and a requeued entry needs its timer, which the
    // pump sets when its run ends.
    pumpLater();
}

// Swaps a refused address for a fresh one and continues the transfer under a new task id. True
// means that the event is dealt with, or that the manager is gone; false sends the caller on to
// the ordinary failure path.
QCoro::Task<bool> DownloadManager::reclaim(DesktopDownloadEvent event, std::optional<QueuedDownload> entry)
{
    const QPointer<DownloadManager> self(this);
    const std::optional<DesktopTask> task = m_deps.engine.task(event.taskId);
    if (!task)
        co_return false;
    std::optional<DownloadOwner> owner = task->owner;
    // The queue entry's identity outweighs the one stored with the engine's task, which serves
    // transfers without an entry. With neither there is nothing to claim.
    if (entry)
        owner = DownloadOwner{entry->channelId, entry->messageId};
    if (!owner)
        co_return false;
    // Marked before the claim is awaited, so that another event for the same task cannot start a
    // second claim meanwhile.
    m_reclaimed.insert(event.taskId);
    std::optional<QString> newId;
    try {
        const QString name = entry ? entry->name : task->name;
        const std::optional<qint64> contentId = entry ? entry->contentId : std::nullopt;
        const DownloadClaim claim = co_await m_deps.api.claim(owner->channelId, owner->messageId, name, task->bytes,
                                                              contentId);
        if (!self)
            co_return true;
        const std::optional<QString> url = claim.url;
        if (!claim.url.isEmpty())
            newId = co_await m_deps.engine.retry(event.taskId, url);
    } catch (const std::exception &e) {
        qCWarning(lcDownload).noquote() << task->name << "got no fresh address:" << QString::fromUtf8(e.what());
    }
    if (!self)
        co_return true;
    // The old marks go before the new ones are set. In this order the new id stays marked even if
    // the engine hands back the same id.
    m_reclaimed.remove(event.taskId);
    m_reissued.remove(event.taskId);
    if (!newId)
        co_return false;
    // One fresh address per refusal: a second refusal of the new transfer is final.
    m_reclaimed.insert(*newId);
    m_reissued.insert(*newId);
    // The active entry and its records move to the new id, or the end of the new transfer would
    // find no entry to settle.
    co_await m_deps.queue.rekeyActive(event.taskId, *newId);
    co_await moveSideRecords(event.taskId, *newId);
    if (self)
        emit listsChanged();
    co_return true;
}

#include "moc_download_manager.cpp"
