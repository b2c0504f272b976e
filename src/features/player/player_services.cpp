/*
 * Hands a player screen its set of services: the replacement while one is in place, else the
 * process-wide instances.
 */
#include "features/player/player_services.h"

#include "core/platform/mac_window.h"
#include "core/platform/pip_channel.h"
#include "core/session/auth_service.h"
#include "core/session/continue_watching.h"
#include "core/session/interactions_store.h"
#include "core/stream/stream_api.h"
#include "core/telemetry/scheduler.h"
#include "core/platform/app_state_source.h"

namespace {
std::optional<PlayerServices> g_replaced;
}

PlayerServices PlayerServices::current()
{
    if (g_replaced)
        return *g_replaced;
    // Filled by position, so the order must follow the struct's fields; the last three,
    // controlsScheduler, client and healthScheduler, stay null and take their documented defaults.
    return PlayerServices{&StreamApi::instance(), &Scheduler::system(),  &ContinueWatching::instance(),
                          &AppStateSource::application(), &MacWindow::instance(), &PipChannel::instance(),
                          &InteractionsStore::instance(), &AuthService::instance()};
}

void PlayerServices::replace(std::optional<PlayerServices> services)
{
    g_replaced = std::move(services);
}
