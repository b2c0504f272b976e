#pragma once

#include <QString>

#include <optional>

class ApiClient;
class AuthService;
class ContinueWatching;
class PlaybackProgressSync;
class PremiumStatus;
class ResumeCacheStore;
class Scheduler;
class StreamApi;
class SupportChannel;

// What the stream launcher works with. The running program uses the process-wide ones; tests
// put their own in place.
struct LauncherServices {
    ApiClient *client = nullptr;
    StreamApi *streams = nullptr;
    ContinueWatching *continueWatching = nullptr;
    PlaybackProgressSync *progressSync = nullptr; // none: nothing to refresh
    PremiumStatus *premium = nullptr;
    SupportChannel *support = nullptr;
    ResumeCacheStore *resumeCache = nullptr;
    Scheduler *scheduler = nullptr;
    QString probeOrigin; // the service's web origin

    static LauncherServices current();
    // none: the process-wide ones again.
    static void replace(std::optional<LauncherServices> services);
};
