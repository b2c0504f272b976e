/*
 * Supplies the set of services the circle screens work with: a replacement while one is set, else
 * the process-wide objects.
 */
#include "features/circle/room/room_services.h"

#include "core/api/api_client.h"
#include "core/platform/app_state_source.h"
#include "core/session/auth_service.h"
#include "core/telemetry/scheduler.h"
#include "core/utils/clock.h"
#include "features/circle/data/circle_cache.h"

namespace {
std::optional<RoomServices> &replaced()
{
    static std::optional<RoomServices> services;
    return services;
}
} // namespace

// Returned by value, so a controller that stored its copy earlier keeps it after replace().
RoomServices RoomServices::current()
{
    if (replaced())
        return *replaced();
    return RoomServices{&api(), &CircleCache::instance(), &AuthService::instance(), &AppStateSource::application(),
                        &Scheduler::system(), &Clock::system()};
}

void RoomServices::replace(std::optional<RoomServices> services)
{
    replaced() = std::move(services);
}
