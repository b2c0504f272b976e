// The link probe of the stream launcher.
//   GET /app/probe.bin   64 KiB of bytes that do not compress; a slow first byte or a slow
//                        body comes from scripted answers ("delay", "throttle")

#include "http_util.h"
#include "registry.h"

#include <string>

namespace {

constexpr std::size_t kProbeBytes = 64 * 1024;

const std::string &probeBody()
{
    static const std::string body = [] {
        std::string bytes(kProbeBytes, '\0');
        std::uint32_t x = 2463534242u;
        for (char &c : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x & 0xff);
        }
        return bytes;
    }();
    return body;
}

void addProbeRoutes(devsvc::Routes &routes, devsvc::State &)
{
    routes.Get("/app/probe.bin", [](const httplib::Request &, httplib::Response &response) {
        response.set_header("Cache-Control", "no-store");
        response.set_content(probeBody(), "application/octet-stream");
    });
}

const devsvc::AreaRegistrar probeRegistrar("probe", addProbeRoutes);

} // namespace
