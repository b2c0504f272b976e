#include "features/player/mpv_core.h"

#include <QThreadPool>

#include <mpv/client.h>

std::shared_ptr<MpvCore> MpvCore::create()
{
    mpv_handle *handle = mpv_create();
    if (!handle)
        return nullptr;
    return std::shared_ptr<MpvCore>(new MpvCore(handle));
}

MpvCore::~MpvCore()
{
    mpv_set_wakeup_callback(m_handle, nullptr, nullptr);
    mpv_handle *handle = m_handle;
    // The global pool waits for its tasks when the application ends, so a quit cannot cut a
    // termination short.
    QThreadPool::globalInstance()->start([handle] { mpv_terminate_destroy(handle); });
}
