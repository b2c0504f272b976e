#pragma once

#include <stdexcept>

struct mpv_handle;

// The process's libmpv core, started once after the first frame so that loading the decoders
// stays off the road to the first frame. It runs without youtube-dl, scripts (its own built-in
// ones too) or the user's mpv configuration: nothing outside the program decides what the player
// loads. The player screen creates its own cores; this one proves at start-up that the engine
// works.
class MediaEngine
{
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Throws Error with a short text when the engine cannot be started. A second call after a
    // success does nothing.
    static void initialise();
    static bool isInitialised();
    static mpv_handle *handle();
    // Ends the core and its threads; initialise() arranges it for the program's end.
    static void shutdown();

private:
    MediaEngine() = delete;
};
