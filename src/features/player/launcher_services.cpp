/*
 * Supplies the launcher's set of services: the replacement if one is set, otherwise one put
 * together from the process-wide instances at each call. Callers receive a copy, so a later
 * replace() leaves a set already taken as it was.
 */
#include "features/player/launcher_services.h"

#include "core/api/api_client.h"
#include "core/platform/support_channel.h"
#include "core/session/continue_watching.h"
#include "core/session/playback_progress_sync.h"
#include "core/site/site.h"
#include "core/stream/premium_status.h"
#include "core/stream/stream_api.h"
#include "core/telemetry/scheduler.h"
#include "features/player/resume_cache_store.h"

namespace {
std::optional<LauncherServices> g_replaced;
}

LauncherServices LauncherServices::current()
{
    if (g_replaced)
        return *g_replaced;
    // Values are matched to the struct's fields by position, so this order must follow the
    // declaration.
    return LauncherServices{&ApiClient::instance(),          &StreamApi::instance(),
                            &ContinueWatching::instance(),   &PlaybackProgressSync::instance(),
                            &PremiumStatus::instance(),      &SupportChannel::instance(),
                            &ResumeCacheStore::instance(),   &Scheduler::system(),
                            serviceOrigin()};
}

void LauncherServices::replace(std::optional<LauncherServices> services)
{
    g_replaced = std::move(services);
}
