#include "features/player/media_engine.h"

#include "features/player/mpv_builtin_scripts.h"

#include <QCoreApplication>

#include <mpv/client.h>

#include <string>
#include <utility>

namespace {

mpv_handle *g_core = nullptr;

std::string describe(const char *what, int error)
{
    return std::string(what) + ": " + mpv_error_string(error);
}

} // namespace

void MediaEngine::initialise()
{
    if (g_core)
        return;
    mpv_handle *core = mpv_create();
    if (!core)
        throw Error("libmpv could not create a player core");
    static constexpr std::pair<const char *, const char *> kOptions[] = {
        {"ytdl", "no"}, {"load-scripts", "no"}, {"config", "no"},
        // The same network-only protocols as every player core.
        {"demuxer-lavf-o", "protocol_whitelist=[http,https,tcp,tls,crypto]"}};
    for (const auto &[name, value] : kOptions) {
        if (const int error = mpv_set_option_string(core, name, value); error < 0) {
            mpv_terminate_destroy(core);
            throw Error(describe("libmpv refused an option", error));
        }
    }
    switchOffBuiltInScripts(core);
    if (const int error = mpv_initialize(core); error < 0) {
        mpv_terminate_destroy(core);
        throw Error(describe("libmpv could not start", error));
    }
    g_core = core;
    // Its threads must be gone before the process tears down what they might still touch: on a
    // quit through the event loop, or else as the application object goes (a program that ends
    // without running its loop to a quit).
    if (auto *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, &MediaEngine::shutdown);
    qAddPostRoutine(&MediaEngine::shutdown);
}

void MediaEngine::shutdown()
{
    if (g_core)
        mpv_terminate_destroy(std::exchange(g_core, nullptr));
}

bool MediaEngine::isInitialised()
{
    return g_core != nullptr;
}

mpv_handle *MediaEngine::handle()
{
    return g_core;
}
