#pragma once

#include <mpv/client.h>

// libmpv starts the Lua scripts it carries (the stats page, the console, conditional profiles,
// and in later releases the menus) whatever "load-scripts" says: each holds a thread and a few
// MiB from start-up on. The program draws its own controls and never shows them. Called before
// mpv_initialize; a switch the linked release does not have is passed over.
inline void switchOffBuiltInScripts(mpv_handle *core)
{
    for (const char *option : {"load-stats-overlay", "load-osd-console", "load-console", "load-auto-profiles",
                               "load-select", "load-positioning", "load-commands"})
        mpv_set_option_string(core, option, "no");
    mpv_set_option_string(core, "osc", "no");
}
