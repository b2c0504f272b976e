/*
 * Reads and sets the default sink's volume through PulseAudio's asynchronous calls and turns their
 * callbacks into awaitable tasks. A call is split in two: an Answer that the waiting coroutine
 * holds on the owner's thread, and a Request that travels through the callbacks on the loop
 * thread, with only an id joining them. A request passes from start() through issue(), the server
 * info and the sink info, plus the set call for a write, and finish() then posts its result to
 * answer(). The context and the in-flight set are guarded by the loop's lock, which the library
 * holds while it runs callbacks.
 */
#include "core/platform/system_volume_pulse.h"

#include "core/utils/settle_latch.h"

#include <QCoroSignal>
#include <QLoggingCategory>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/thread-mainloop.h>
#include <pulse/volume.h>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcSystemVolume, "quintaro.platform.volume")

namespace {
constexpr char kUnavailable[] = "The system volume is not available";
}

// Shared by m_answers and the waiting coroutine, so it survives the owner. Since ok starts false,
// a latch opened without a result reads as unavailable.
struct PulseSystemVolume::Answer {
    SettleLatch latch;
    bool ok = false;
    double value = 0;
};

// Handed to the library as a raw callback pointer. It belongs to m_inFlight from start() until
// finish() or the destructor deletes it.
struct PulseSystemVolume::Request {
    PulseSystemVolume *owner = nullptr;
    quint64 id = 0;
    bool write = false;
    double fraction = 0;
    // Set when the first operation is sent, so a context that becomes ready does not send the
    // request twice.
    bool issued = false;
    bool gotSink = false;
    uint32_t sink = 0;
    pa_cvolume volume{};
};

PulseSystemVolume::PulseSystemVolume(QObject *parent) : SystemVolume(parent) {}

// Requests are freed under the lock, when no callback can be using one. The lock has to be
// released before the stop, which joins the loop thread and would otherwise deadlock.
PulseSystemVolume::~PulseSystemVolume()
{
    if (m_loop) {
        pa_threaded_mainloop_lock(m_loop);
        for (Request *request : m_inFlight)
            delete request;
        m_inFlight.clear();
        if (m_context) {
            // Operations still running are cancelled with the context and call nothing back.
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
            m_context = nullptr;
        }
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
    }
    // Whoever still waits hears that the volume is out of reach.
    const auto waiting = std::exchange(m_answers, {});
    for (const auto &pending : waiting)
        pending->latch.open();
}

QCoro::Task<double> PulseSystemVolume::volume()
{
    return ask(false, 0);
}

QCoro::Task<void> PulseSystemVolume::setVolume(double fraction)
{
    // NaN would pass through clamp unchanged, so non-finite input becomes 0, infinity included;
    // 1.7 becomes 1.0.
    auto asking = ask(true, std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0);
    co_await asking;
}

QCoro::Task<double> PulseSystemVolume::ask(bool write, double fraction)
{
    auto pending = std::make_shared<Answer>();
    const quint64 id = ++m_nextId;
    m_answers.insert(id, pending);
    start(new Request{.owner = this, .id = id, .write = write, .fraction = fraction});
    if (!pending->latch.isOpen()) {
        auto opened = qCoro(&pending->latch, &SettleLatch::opened);
        co_await opened;
    }
    // Only the local Answer is used from here on, because the owner may have been destroyed during
    // the wait.
    if (!pending->ok)
        throw Unavailable(kUnavailable);
    const double value = pending->value;
    co_return value;
}

void PulseSystemVolume::answer(quint64 id, bool ok, double value)
{
    // Taking the entry out makes an answer count once: an id that is no longer waiting is ignored.
    const std::shared_ptr<Answer> pending = m_answers.take(id);
    if (!pending)
        return;
    pending->ok = ok;
    pending->value = value;
    pending->latch.open();
}

// Takes ownership of the request. A loop thread that could not be started is remembered and not
// tried again, while a lost context is replaced on a later request.
void PulseSystemVolume::start(Request *request)
{
    if (!m_loop && !m_loopFailed) {
        m_loop = pa_threaded_mainloop_new();
        // Named before it starts: the name goes to the thread that starts with it.
        if (m_loop)
            pa_threaded_mainloop_set_name(m_loop, "quintaro-volume");
        if (m_loop && pa_threaded_mainloop_start(m_loop) < 0) {
            pa_threaded_mainloop_free(m_loop);
            m_loop = nullptr;
        }
        m_loopFailed = !m_loop;
        if (m_loopFailed)
            qCInfo(lcSystemVolume, "no sound client thread; the system volume stays out of reach");
    }
    if (!m_loop) {
        // Queued, so that ask() is already waiting when the answer arrives, as it is for answers
        // from the loop thread. The id is copied because the request is deleted next.
        QMetaObject::invokeMethod(
            this, [this, id = request->id] { answer(id, false, 0); }, Qt::QueuedConnection);
        delete request;
        return;
    }
    // Only ever held for the few calls below: the server's answers come on the loop's thread.
    pa_threaded_mainloop_lock(m_loop);
    // Has to come before the connection attempt, so that a failure reported during it reaches this
    // request too.
    m_inFlight.insert(request);
    // A connection that fails at once has failed (and answered) what was in flight already.
    const bool connected = ensureContext();
    // Only the pointer is looked up, not what it points to: the request may already be deleted.
    if (m_inFlight.count(request)) {
        if (!connected)
            finish(request, false);
        else if (pa_context_get_state(m_context) == PA_CONTEXT_READY)
            issue(request);
        // Otherwise it waits in flight until the connection is ready or has failed.
    }
    pa_threaded_mainloop_unlock(m_loop);
}

// True means usable or still connecting, so the caller has to check for READY before it sends
// anything.
bool PulseSystemVolume::ensureContext()
{
    if (m_context) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (PA_CONTEXT_IS_GOOD(state))
            return true;
        // The callback is removed before the dead context is released, so it cannot fail requests
        // that now wait for its successor.
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Quintaro");
    if (!m_context)
        return false;
    pa_context_set_state_callback(m_context, &PulseSystemVolume::onState, this);
    const QByteArray server = qgetenv(kServerVariable);
    // An empty variable counts as unset: the null server name leaves the choice to the library.
    if (pa_context_connect(m_context, server.isEmpty() ? nullptr : server.constData(), PA_CONTEXT_NOAUTOSPAWN,
                           nullptr) < 0) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_unref(m_context);
        m_context = nullptr;
        return false;
    }
    return true;
}

void PulseSystemVolume::onState(pa_context *context, void *self)
{
    auto *owner = static_cast<PulseSystemVolume *>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        // Iterates over a copy, because issue() may finish a request at once and erase it from
        // m_inFlight.
        const std::set<Request *> waiting = owner->m_inFlight;
        for (Request *request : waiting)
            if (!request->issued)
                owner->issue(request);
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // The context cancels its operations right after this without calling them back.
        owner->failAll();
        break;
    default:
        break;
    }
}

void PulseSystemVolume::issue(Request *request)
{
    request->issued = true;
    pa_operation *op = pa_context_get_server_info(m_context, &PulseSystemVolume::onServerInfo, request);
    if (!op) {
        // Without an operation no callback will come, so the request has to end here.
        finish(request, false);
        return;
    }
    // Drops only this reference; the operation keeps running and still calls back.
    pa_operation_unref(op);
}

void PulseSystemVolume::onServerInfo(pa_context *context, const pa_server_info *info, void *data)
{
    auto *request = static_cast<Request *>(data);
    // Without a default sink name there is no output to ask about.
    if (!info || !info->default_sink_name || !*info->default_sink_name) {
        request->owner->finish(request, false);
        return;
    }
    pa_operation *op = pa_context_get_sink_info_by_name(context, info->default_sink_name,
                                                        &PulseSystemVolume::onSinkInfo, request);
    if (!op) {
        request->owner->finish(request, false);
        return;
    }
    pa_operation_unref(op);
}

// Called once per sink with eol 0, then a last time with a non-zero eol. The request must not be
// finished on an entry, because the closing call still receives the same pointer.
void PulseSystemVolume::onSinkInfo(pa_context *context, const pa_sink_info *info, int eol, void *data)
{
    auto *request = static_cast<Request *>(data);
    if (eol == 0) {
        if (info && !request->gotSink && pa_cvolume_valid(&info->volume)) {
            request->gotSink = true;
            request->sink = info->index;
            request->volume = info->volume;
        }
        return;
    }
    // The list ended (or failed): now the request moves on, once.
    if (!request->gotSink) {
        request->owner->finish(request, false);
        return;
    }
    if (!request->write) {
        // The loudest channel is the level. With PA_VOLUME_NORM at 65536, a maximum of 32768 gives
        // 0.5, and an amplified 98304 gives 1.5, reported as 1.0.
        const double level = double(pa_cvolume_max(&request->volume)) / PA_VOLUME_NORM;
        request->owner->finish(request, true, std::clamp(level, 0.0, 1.0));
        return;
    }
    // Scaling brings the loudest channel to the target and the others along in proportion: 65536
    // and 32768 at fraction 0.5 become 32768 and 16384.
    pa_cvolume scaled = request->volume;
    const auto target = pa_volume_t(std::lround(request->fraction * PA_VOLUME_NORM));
    if (!pa_cvolume_scale(&scaled, target)) {
        request->owner->finish(request, false);
        return;
    }
    pa_operation *op = pa_context_set_sink_volume_by_index(context, request->sink, &scaled,
                                                           &PulseSystemVolume::onSet, request);
    if (!op) {
        request->owner->finish(request, false);
        return;
    }
    pa_operation_unref(op);
}

void PulseSystemVolume::onSet(pa_context *, int success, void *data)
{
    auto *request = static_cast<Request *>(data);
    request->owner->finish(request, success != 0, request->fraction);
}

// Needs the loop's lock. The erase decides who ends a request, so a second finish does nothing.
// The request is deleted here, and callers must not touch it afterwards.
void PulseSystemVolume::finish(Request *request, bool ok, double value)
{
    if (m_inFlight.erase(request) == 0)
        return;
    QMetaObject::invokeMethod(
        this, [this, id = request->id, ok, value] { answer(id, ok, value); }, Qt::QueuedConnection);
    delete request;
}

void PulseSystemVolume::failAll()
{
    // A copy again, since finish() erases from m_inFlight.
    const std::set<Request *> all = m_inFlight;
    for (Request *request : all)
        finish(request, false);
}

#include "moc_system_volume_pulse.cpp"
