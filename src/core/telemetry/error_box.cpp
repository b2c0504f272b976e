/*
 * Queues error reports, has them written to disk and sends them in batches. start() makes the box
 * current, installs the crash hooks and begins the install id lookup and the spool load. capture()
 * moves to the box's thread, queues a report and arms the flush timer; flushNow() then lets one
 * sendQueued() run at a time, and drain() posts batches until the queue is empty or one fails. A
 * failure raises a time floor that later flushes respect. captureDying() skips the thread change
 * and the timer and writes the spool directly.
 */
#include "core/telemetry/error_box.h"
#include "core/telemetry/error_box_log.h"

#include "core/api/api_client.h"
#include "core/storage/app_storage.h"
#include "core/telemetry/crash_hooks.h"
#include "core/telemetry/error_envelope.h"
#include "core/utils/background.h"
#include "core/utils/log.h"

#include <QMetaObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>

#include <stdexcept>

namespace {

// The started box, or null before start() and after that box is destroyed. Atomic because captures
// and hooks read it from whichever thread they run on.
std::atomic<ErrorBox *> g_current{nullptr};
// Called only on the box's own thread, see envelopeFor().
ErrorBox::UserIdSource g_userIdSource;

// Set while the sending code runs, so what it raises is not reported and the box never feeds
// itself. A coroutine's continuations resume from the event loop, so the drain sets it again
// for each of its own stretches between waits.
thread_local int t_reporting = 0;
// A capture that itself logs a critical message must not capture again.
thread_local bool t_capturing = false;

// A counter rather than a flag, so leaving an inner scope does not end an outer one.
struct ReportingScope {
    ReportingScope() { ++t_reporting; }
    ~ReportingScope() { --t_reporting; }
    ReportingScope(const ReportingScope &) = delete;
    ReportingScope &operator=(const ReportingScope &) = delete;
};

QString mintId()
{
    // Four 32-bit words are 128 random bits, written as 32 hex digits.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray bytes(reinterpret_cast<const char *>(words), sizeof words);
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

ErrorBox::ErrorBox(ApiClient &api, AppStorage &storage, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_api(api), m_storage(storage), m_scheduler(scheduler), m_clock(scheduler.clock())
{
    // A zero interval fires once control is back in the event loop, so the write starts outside
    // the call that set the timer.
    m_spoolTurn.setSingleShot(true);
    m_spoolTurn.setInterval(0);
    connect(&m_spoolTurn, &QTimer::timeout, this,
            [this] { runInBackground(runSpoolWrites(), lcErrorBox, "spool not written"); });
}

ErrorBox::~ErrorBox()
{
    ErrorBox *self = this;
    // Cleared only if it still points to this box; another box started since then stays current.
    g_current.compare_exchange_strong(self, nullptr);
    if (m_flushTimer)
        m_scheduler.cancel(m_flushTimer);
}

QString ErrorBox::surface()
{
    return QString::fromLatin1(ApiClient::kSurface);
}

QString ErrorBox::appVersionName()
{
    return ErrorEnvelope::versionNameOf(ApiClient::appVersion());
}

int ErrorBox::appBuildNumber()
{
    return ErrorEnvelope::buildNumberOf(ApiClient::appVersion());
}

// --- The process-wide facility -------------------------------------------------------------

ErrorBox &ErrorBox::instance()
{
    // Lives as long as the process: reports may arrive until the very end.
    static ErrorBox *box = new ErrorBox(ApiClient::instance(), AppStorage::instance(), Scheduler::system());
    return *box;
}

void ErrorBox::init()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work below, so a nested call returns at once.
    done = true;
    // Before the box starts: its own first steps (the install id, the spool) are what meets a
    // refused preference store or support folder first.
    AppStorage::setRefusalReporter([](const QString &text, const QString &context) { record(text, context); });
    instance().start();
}

ErrorBox *ErrorBox::current()
{
    return g_current.load();
}

void ErrorBox::record(const QString &error, const QString &context, int severity)
{
    // With no started box the report is dropped.
    if (ErrorBox *box = current())
        box->capture(error, std::nullopt, severity, context);
}

void ErrorBox::record(const std::exception &error, const QString &context, int severity)
{
    record(ErrorEnvelope::errorText(error), context, severity);
}

QCoro::Task<QString> ErrorBox::installId()
{
    ErrorBox *box = current();
    // Before start() the id comes from the process-wide box, which is created if needed but not
    // started by this.
    return (box ? *box : instance()).lookupInstallId();
}

void ErrorBox::flushToDiskNow()
{
    if (ErrorBox *box = current())
        box->writeSpoolNow();
}

void ErrorBox::noteWebView2Fault(const QString &kind, const QString &error, const std::optional<QString> &stack,
                                 int severity)
{
    if (ErrorBox *box = current())
        box->noteWebView2(kind, error, stack, severity);
}

void ErrorBox::setUserIdSource(UserIdSource source)
{
    g_userIdSource = std::move(source);
}

bool ErrorBox::inReportingContext()
{
    return t_reporting > 0;
}

// --- Capture -------------------------------------------------------------------------------

void ErrorBox::start()
{
    if (m_started.exchange(true))
        return;
    // Set before the hooks go in, so the first message they catch finds a box. m_started is
    // already true as well, without which capture() would drop the report.
    g_current.store(this);
    CrashHooks::install();
    // Reports captured before this settles carry no install id; drain() passes the id to the queue
    // when it sends them.
    m_installLookup = SharedTask<QString>(resolveInstallId());
    m_spoolLoad = SharedTask<void>(loadSpool());
}

Json ErrorBox::envelopeFor(const QString &error, const std::optional<QString> &stack, int severity,
                           const QString &context, bool onOwnThread) const
{
    ErrorEnvelope::Fields fields;
    // The install id and the user id source belong to the box's thread. A report made on another
    // thread goes without both.
    if (onOwnThread) {
        fields.installId = m_installId;
        try {
            // A source that throws costs the report its user id, not the report itself.
            if (g_userIdSource)
                fields.userId = g_userIdSource();
        } catch (...) {
            fields.userId.reset();
        }
    }
    fields.surface = surface();
    fields.versionName = appVersionName();
    fields.buildNumber = appBuildNumber();
    fields.severity = severity;
    fields.error = error;
    fields.context = context;
    fields.stack = stack;
    fields.at = m_clock.now();
    return ErrorEnvelope::build(fields);
}

void ErrorBox::capture(const QString &error, const std::optional<QString> &stack, int severity,
                       const QString &context)
{
    if (QThread::currentThread() != thread()) {
        // Checked before the hop because the marker is thread-local: on the box's thread it would
        // no longer tell that the sending code raised this. The lambda holds copies of the
        // arguments, and Qt discards the queued call if the box is destroyed first.
        if (!inReportingContext())
            QMetaObject::invokeMethod(
                this, [this, error, stack, severity, context] { capture(error, stack, severity, context); },
                Qt::QueuedConnection);
        return;
    }
    if (!m_started || inReportingContext() || t_capturing)
        return;
    t_capturing = true;
    try {
        m_queue.append(ErrorReport::make(envelopeFor(error, stack, severity, context, true)));
        persist();
        scheduleFlush();
    } catch (...) {
        // A report that cannot be made is not worth failing the caller for.
    }
    // Reached after a failure too, since the handler above swallows everything. Left set, the flag
    // would silence later captures on this thread.
    t_capturing = false;
}

void ErrorBox::captureDying(const QString &error, const std::optional<QString> &stack, int severity,
                            const QString &context)
{
    if (!m_started)
        return;
    // During a send or another capture no new report is made, but the spool is still written
    // below.
    if (!inReportingContext() && !t_capturing) {
        t_capturing = true;
        try {
            // Stays on the calling thread, as a queued call might never be delivered before the
            // process ends.
            const bool own = QThread::currentThread() == thread();
            m_queue.append(ErrorReport::make(envelopeFor(error, stack, severity, context, own)));
        } catch (...) {
        }
        t_capturing = false;
    }
    // The process ends next: whatever is queued must be on disk by then.
    writeSpoolNow();
}

void ErrorBox::noteWebView2(const QString &kind, const QString &error, const std::optional<QString> &stack,
                            int severity)
{
    if (!m_started)
        return;
    // The kind alone decides: a later fault of the same kind with a different error text is logged
    // but not reported.
    if (m_webView2Filed.contains(kind)) {
        qCWarning(lcErrorBox, "dropped a repeat WebView2 %s fault: %s", qUtf8Printable(kind), qUtf8Printable(error));
        return;
    }
    m_webView2Filed.insert(kind);
    capture(error, stack, severity, QStringLiteral("WebView2 (%1)").arg(kind));
}

// --- Install id ----------------------------------------------------------------------------

QCoro::Task<QString> ErrorBox::lookupInstallId()
{
    // A copy: QCoro 0.8 moves from an lvalue handed to co_return, which would empty the member.
    if (m_installId)
        co_return QString(*m_installId);
    // Before start() the first caller begins the lookup and later ones join it, so two callers
    // cannot mint different ids.
    if (!m_installLookup.isValid())
        m_installLookup = SharedTask<QString>(resolveInstallId());
    // A local copy keeps the shared task alive through the wait without relying on the member.
    const SharedTask<QString> lookup = m_installLookup;
    co_return co_await lookup;
}

QCoro::Task<QString> ErrorBox::resolveInstallId()
{
    QPointer<ErrorBox> self(this);
    // Minted before the wait, so there is an id to return even if the box is gone or the store is
    // unavailable.
    const QString minted = mintId();
    PrefStore *prefs = co_await m_storage.prefs();
    if (!self)
        co_return minted;
    QString id = minted;
    if (!prefs) {
        // A stored id wins over the minted one; an empty stored text counts as none and is
        // overwritten.
        logErrorBoxLine("install id not persisted: ", QStringLiteral("the preference store is not available"));
    } else if (const auto stored = prefs->getString(QString::fromLatin1(kInstallIdKey)); stored && !stored->isEmpty()) {
        id = *stored;
    } else if (!prefs->setString(QString::fromLatin1(kInstallIdKey), minted)) {
        logErrorBoxLine("install id not persisted: ", QStringLiteral("the preference store refused the write"));
    }
    // Kept in memory even when it could not be stored, so this box goes on using one id while it
    // lives.
    m_installId = id;
    co_return id;
}

// --- Sending -------------------------------------------------------------------------------

void ErrorBox::scheduleFlush()
{
    if (!m_started || m_queue.isEmpty())
        return;
    const qint64 now = m_clock.monotonicMs();
    // A part-filled batch waits for the flush delay and a full one is due now, but neither goes
    // before the floor.
    qint64 due = m_queue.size() < kBatchSize ? now + kFlushDelayMs : now;
    if (m_floorMs && *m_floorMs > due)
        due = *m_floorMs;
    if (m_flushDueMs) {
        // A timer that is due soon enough is kept, so a stream of captures cannot keep pushing the
        // flush back. One set before the floor is replaced: at 1000 with a full batch and a floor
        // of 9000, a timer due at 3000 moves to 9000, while one already at 9000 stays.
        const bool beforeFloor = m_floorMs && *m_flushDueMs < *m_floorMs;
        if (*m_flushDueMs <= due && !beforeFloor)
            return;
        m_scheduler.cancel(m_flushTimer);
    }
    m_flushDueMs = due;
    m_flushTimer = m_scheduler.schedule(due - now, this, [this] { flushNow(); });
}

void ErrorBox::flushNow()
{
    if (m_flushTimer)
        m_scheduler.cancel(m_flushTimer);
    m_flushTimer = 0;
    m_flushDueMs.reset();
    // A flush during a send just returns; sendQueued() arms a new timer at its end if reports are
    // left.
    if (!m_started || m_sending || m_queue.isEmpty())
        return;
    // Set before the coroutine starts, because it may finish within the call and clear the flag.
    // Set afterwards, the flag would stay true and block every later flush.
    m_sending = true;
    runInBackground(sendQueued(), lcErrorBox, "error reports not sent");
}

QCoro::Task<void> ErrorBox::sendQueued()
{
    QPointer<ErrorBox> self(this);
    try {
        co_await drain();
    } catch (const std::exception &e) {
        if (self) {
            logErrorBoxLine("send failed: ", ErrorEnvelope::errorText(e));
            backOff();
        }
    } catch (...) {
        if (self) {
            logErrorBoxLine("send failed: ", QStringLiteral("a non-standard exception"));
            backOff();
        }
    }
    if (!self)
        co_return;
    m_sending = false;
    // Covers reports captured during the send. After a back-off the timer is already armed, and
    // scheduleFlush() leaves it as it is.
    if (!m_queue.isEmpty())
        scheduleFlush();
}

QCoro::Task<void> ErrorBox::drain()
{
    QPointer<ErrorBox> self(this);
    // Spooled reports of the last run go before this run's, so the first send waits for them;
    // a spool that held reports raises the floor, which this send must then honour.
    const SharedTask<void> load = m_spoolLoad;
    co_await load;
    // Nothing is lost by leaving here: sendQueued() schedules the reports again for the floor.
    if (!self || (m_floorMs && *m_floorMs > m_clock.monotonicMs()))
        co_return;

    // The scope ends when the lambda returns, before the wait. Held across the wait, it would
    // silence unrelated captures on this thread.
    auto lookup = [this] {
        ReportingScope scope;
        return lookupInstallId();
    }();
    const QString id = co_await std::move(lookup);
    if (!self)
        co_return;

    while (m_started && !m_queue.isEmpty()) {
        QList<ReportRef> batch;
        auto post = [&] {
            ReportingScope scope;
            // The references are kept so that exactly these reports are removed after a successful
            // post; those captured during the wait stay for the next round.
            batch = m_queue.oldest(kBatchSize);
            Json events = m_queue.stampAndCopy(batch, id);
            HeaderList headers;
            // The header goes along only when the first stamped event itself carries an install
            // id.
            if (!events.empty() && events.front()["install_id"].is_string())
                headers.append({QByteArray(kInstallHeader), id.toUtf8()});
            Json body = Json::object();
            body["sent_at"] = ErrorEnvelope::isoUtc(m_clock.now()).toStdString();
            body["events"] = std::move(events);
            return m_api.postJsonQuiet(QString::fromLatin1(kIngestPath), std::move(body), std::move(headers));
        }();
        std::optional<QString> failure;
        try {
            co_await std::move(post);
        } catch (const std::exception &e) {
            failure = ErrorEnvelope::errorText(e);
        } catch (...) {
            failure = QStringLiteral("a non-standard exception");
        }
        if (!self)
            co_return;
        // The batch was not removed, so it stays queued and is tried again after the floor.
        if (failure) {
            logErrorBoxLine("batch held back: ", *failure);
            backOff();
            co_return;
        }
        m_queue.remove(batch);
        // A success lifts the floor, so later flushes follow the normal delay again.
        m_floorMs.reset();
        if (!m_writeQueued)
            persist();
    }
}

void ErrorBox::backOff()
{
    // The floor must rise first: scheduleFlush() reads it to choose the due time and to replace a
    // timer set too early.
    raiseFloor(kBackOffMs);
    scheduleFlush();
}

void ErrorBox::raiseFloor(qint64 ms)
{
    // Measured on the monotonic clock, so changing the system time does not shift it. The floor
    // only moves up here: with 9000 set, a call that works out 7000 leaves it at 9000.
    const qint64 floor = m_clock.monotonicMs() + ms;
    if (!m_floorMs || *m_floorMs < floor)
        m_floorMs = floor;
}
