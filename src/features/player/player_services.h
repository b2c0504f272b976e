#pragma once

#include <optional>

class ApiClient;
class AppStateSource;
class AuthService;
class InteractionsStore;
class ContinueWatching;
class MacWindow;
class PipChannel;
class Scheduler;
class StreamApi;

// What a player screen works with. The running program uses the process-wide ones; tests put
// their own in place for the screens they open.
struct PlayerServices {
    StreamApi *streams = nullptr;
    Scheduler *scheduler = nullptr;
    ContinueWatching *continueWatching = nullptr;
    AppStateSource *appStates = nullptr;
    MacWindow *window = nullptr;
    PipChannel *pip = nullptr;
    InteractionsStore *interactions = nullptr; // none: nothing is marked watched
    AuthService *auth = nullptr;
    // The on-screen controls' delays (hide, seek runs, fit flash); none: real timers.
    Scheduler *controlsScheduler = nullptr;
    // The service reads of the screen itself (library subtitles); none: the process-wide client.
    ApiClient *client = nullptr;
    // The health tick and the engine-error debounce; none: real timers.
    Scheduler *healthScheduler = nullptr;

    static PlayerServices current();
    // none: the process-wide ones again.
    static void replace(std::optional<PlayerServices> services);
};
