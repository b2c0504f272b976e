#pragma once

#include "http_util.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devsvc {

// Waits that end early when the service stops.
using Sleep = std::function<bool(std::chrono::milliseconds)>;

// One scripted answer, from JSON:
//   {"status": 503, "headers": {"Retry-After": "1", "Set-Cookie": ["a=1", "b=2"]},
//    "body": "raw text" | "json": <any JSON>, "delay": ms, "closeAfter": bytes,
//    "throttle": bytes per second, "times": n}
// Everything is optional: status 200, Content-Type application/json, once.
struct ScriptedAnswer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string contentType = "application/json";
    std::string body;
    int delayMs = 0;
    std::optional<std::size_t> closeAfter; // drop the connection after this many body bytes
    std::optional<std::size_t> throttle;   // bytes per second
    int times = 1;

    // Throws std::invalid_argument naming the field at fault.
    static ScriptedAnswer fromJson(const Json &json);

    // Writes the answer; a delay or throttle waits through sleep.
    void apply(httplib::Response &response, const Sleep &sleep) const;
};

} // namespace devsvc
