#pragma once

#include <functional>

// The download part's slot through which it asks the shell to show the Downloads view. The shell
// fills it while it exists; only the filler empties it, so a shell going away cannot take the
// opener of a newer one with it.
class DownloadsTabOpener
{
public:
    using Opener = std::function<void()>;

    static void set(Opener opener, const void *owner);
    // Empties the slot when owner filled it; otherwise leaves it alone.
    static void clearIfOwner(const void *owner);
    static const void *owner();
    static bool isSet();
    // Calls the opener, if any; returns whether there was one.
    static bool open();

private:
    DownloadsTabOpener() = delete;
};
