#pragma once

#include <optional>

class ApiClient;
class AppStateSource;
class Scheduler;
class UrlOpener;

// What an order sheet works with. The running program uses the process-wide ones; tests put their
// own in place (a manual scheduler, a state source they drive, a recording opener).
struct OrderSheetServices {
    ApiClient *client = nullptr;
    Scheduler *scheduler = nullptr;
    AppStateSource *appStates = nullptr;
    UrlOpener *opener = nullptr;

    static OrderSheetServices current();
    // none: the process-wide ones again.
    static void replace(std::optional<OrderSheetServices> services);
};
