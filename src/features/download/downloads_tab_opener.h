#pragma once

#include "core/utils/owned_slot.h"

// The slot through which the download part asks the shell to show the Downloads view. The shell
// fills it while it exists.
class DownloadsTabOpener
{
public:
    using Slot = OwnedSlot<void()>;
    static Slot &slot();

    // Calls the opener, if any; returns whether there was one.
    static bool open();

private:
    DownloadsTabOpener() = delete;
};
