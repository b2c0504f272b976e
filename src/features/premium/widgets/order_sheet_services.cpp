/*
 * Hands out the four services a sheet runs on, from a process-wide override when one is set, else
 * the program's own.
 */
#include "features/premium/widgets/order_sheet_services.h"

#include "core/api/api_client.h"
#include "core/platform/app_state_source.h"
#include "core/platform/url_opener.h"
#include "core/telemetry/scheduler.h"

namespace {
std::optional<OrderSheetServices> g_orderSheetServices;
}

OrderSheetServices OrderSheetServices::current()
{
    // The override is taken whole: a null member is not filled in from the defaults below.
    if (g_orderSheetServices)
        return *g_orderSheetServices;
    return OrderSheetServices{&api(), &Scheduler::system(), &AppStateSource::application(),
                              &SystemUrlOpener::instance()};
}

void OrderSheetServices::replace(std::optional<OrderSheetServices> services)
{
    g_orderSheetServices = std::move(services);
}
