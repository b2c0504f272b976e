#pragma once

#include <atomic>
#include <memory>
#include <mutex>

struct mpv_handle;

// One libmpv core, shared by the player that drives it and the video item that draws it. The
// last holder to let go terminates the core on a pool thread: terminating waits for the engine's
// threads, which must not stall the event loop. The video item frees its render context before
// it lets go, so the core always outlives its render context.
class MpvCore : public std::enable_shared_from_this<MpvCore>
{
public:
    // Null when libmpv cannot create a core.
    static std::shared_ptr<MpvCore> create();
    ~MpvCore();
    MpvCore(const MpvCore &) = delete;
    MpvCore &operator=(const MpvCore &) = delete;

    mpv_handle *handle() const { return m_handle; }

    // The player has let go of the core's events for good. From here on the core's own drain
    // reads them on a pool thread until the core goes: it lets every hook go on at once (the
    // engine waits for a hook's answer, also while it unloads a file or tears its video down for
    // a render context being freed) and drops everything else. Call it on the thread that read
    // the events until now, after that thread's own wake-up call was taken away.
    void closeDown();

private:
    explicit MpvCore(mpv_handle *handle) : m_handle(handle) {}
    static void wakeup(void *core);
    void drainClosing();

    mpv_handle *m_handle;
    std::mutex m_drainMutex;
    std::atomic<bool> m_drainPosted = false;
};
