#include "http_util.h"
#include "registry.h"

namespace {

// Readiness: the fixture and scripts/run wait for this before they use the service.
void addHealthRoutes(devsvc::Routes &routes, devsvc::State &)
{
    routes.Get("/svc/api/health", [](const auto &, auto &response) {
        devsvc::sendJson(response, devsvc::Json{{"ok", true}});
    });
}

const devsvc::AreaRegistrar healthRegistrar("health", addHealthRoutes);

} // namespace
