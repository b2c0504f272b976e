#include "features/player/mpv_core.h"

#include <QThreadPool>

#include <mpv/client.h>

#include <chrono>
#include <condition_variable>

namespace {

// Cores still terminating on a pool thread.
std::mutex terminatingMutex;
std::condition_variable terminatingDone;
int terminating = 0;

// How long a new core waits for the last one to go; past it, it goes on without its media
// library's messages rather than hang the player's opening.
constexpr auto kTerminationWait = std::chrono::seconds(2);

} // namespace

std::shared_ptr<MpvCore> MpvCore::create()
{
    {
        // The engine hands its media library's messages (the only ones that name a refused
        // link's status) to the first core alive, process-wide, and to nobody once that core is
        // gone. A core created while the previous one still terminates would lose them all.
        std::unique_lock lock(terminatingMutex);
        terminatingDone.wait_for(lock, kTerminationWait, [] { return terminating == 0; });
    }
    mpv_handle *handle = mpv_create();
    if (!handle)
        return nullptr;
    return std::shared_ptr<MpvCore>(new MpvCore(handle));
}

MpvCore::~MpvCore()
{
    // Once this returns no wake-up call runs any more (libmpv holds its lock around the call).
    mpv_set_wakeup_callback(m_handle, nullptr, nullptr);
    mpv_handle *handle = m_handle;
    // The global pool waits for its tasks when the application ends, so a quit cannot cut a
    // termination short.
    {
        const std::lock_guard lock(terminatingMutex);
        ++terminating;
    }
    QThreadPool::globalInstance()->start([handle] {
        mpv_terminate_destroy(handle);
        {
            const std::lock_guard lock(terminatingMutex);
            --terminating;
        }
        terminatingDone.notify_all();
    });
}

void MpvCore::closeDown()
{
    mpv_set_wakeup_callback(m_handle, &MpvCore::wakeup, this);
    // Whatever already waits (a hook asked before the player let go) is read now.
    wakeup(this);
}

void MpvCore::wakeup(void *self)
{
    auto *core = static_cast<MpvCore *>(self);
    if (core->m_drainPosted.exchange(true))
        return;
    // Never libmpv from inside its own wake-up call: the drain runs on a pool thread, holding
    // the core only while it reads.
    std::weak_ptr<MpvCore> weak = core->weak_from_this();
    QThreadPool::globalInstance()->start([weak] {
        if (const std::shared_ptr<MpvCore> held = weak.lock())
            held->drainClosing();
    });
}

void MpvCore::drainClosing()
{
    // One reader at a time: a wake-up during a drain posts the next one, which waits here.
    const std::lock_guard lock(m_drainMutex);
    m_drainPosted = false;
    for (;;) {
        mpv_event *event = mpv_wait_event(m_handle, 0);
        if (!event || event->event_id == MPV_EVENT_NONE || event->event_id == MPV_EVENT_SHUTDOWN)
            return;
        if (event->event_id == MPV_EVENT_HOOK)
            mpv_hook_continue(m_handle, static_cast<const mpv_event_hook *>(event->data)->id);
    }
}
