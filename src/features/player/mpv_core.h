#pragma once

#include <memory>

struct mpv_handle;

// One libmpv core, shared by the player that drives it and the video item that draws it. The
// last holder to let go terminates the core on a pool thread: terminating waits for the engine's
// threads, which must not stall the event loop. The video item frees its render context before
// it lets go, so the core always outlives its render context.
class MpvCore
{
public:
    // Null when libmpv cannot create a core.
    static std::shared_ptr<MpvCore> create();
    ~MpvCore();
    MpvCore(const MpvCore &) = delete;
    MpvCore &operator=(const MpvCore &) = delete;

    mpv_handle *handle() const { return m_handle; }

private:
    explicit MpvCore(mpv_handle *handle) : m_handle(handle) {}
    mpv_handle *m_handle;
};
