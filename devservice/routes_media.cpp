// "/media/<file>": the test videos the build made, served with byte ranges like a media host.

#include "http_util.h"
#include "media_serve.h"
#include "registry.h"

namespace {

void addMediaRoutes(devsvc::Routes &routes, devsvc::State &state)
{
    routes.Get("/media/(.+)", [&state](const httplib::Request &request, httplib::Response &response) {
        const auto file = devsvc::mediaPath(state.options().mediaDir, request, request.matches.str(1));
        if (!file)
            return devsvc::sendError(response, 404, "not found");
        devsvc::serveMedia(*file, request, response);
    });
}

const devsvc::AreaRegistrar mediaRegistrar("media", addMediaRoutes);

} // namespace
