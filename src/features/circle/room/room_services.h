#pragma once

#include <optional>

class ApiClient;
class AppStateSource;
class AuthService;
class CircleCache;
class Clock;
class Scheduler;

// What the chat room and its settings sheet work with. The running program uses the process-wide
// ones; tests put their own in place (their own client, copy, sign-in and application state).
struct RoomServices {
    ApiClient *client = nullptr;
    CircleCache *cache = nullptr;
    AuthService *auth = nullptr;
    AppStateSource *appStates = nullptr;
    Scheduler *scheduler = nullptr;
    Clock *clock = nullptr;

    static RoomServices current();
    // none: the process-wide ones again.
    static void replace(std::optional<RoomServices> services);
};
