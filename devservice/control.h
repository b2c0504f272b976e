#pragma once

#include "http_util.h"
#include "scripted_answer.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace devsvc {

// What tests steer: the request log, scripted answers and holds. Thread-safe; every request
// thread passes through it.
class Control
{
public:
    Control();

    // The log: each request is recorded as it arrives (after its body), before any hold.
    void record(const httplib::Request &request);
    // {"count": n, "entries": [...]}: entries whose path begins with prefix, or, when
    // exactPath is given, whose path is exactly that.
    Json log(const std::string &prefix, const std::optional<std::string> &exactPath) const;

    // Replaces the queue of next answers of a path; an empty method scripts every method.
    void script(const std::string &method, const std::string &path,
                std::deque<ScriptedAnswer> answers);
    // The next scripted answer for this request, if any; a method's own script goes first.
    std::optional<ScriptedAnswer> takeAnswer(const std::string &method, const std::string &path);

    void hold(const std::string &method, const std::string &path);
    // Ends the hold; returns how many waiting requests it let go.
    int release(const std::string &method, const std::string &path);
    // Blocks while a hold covers this request.
    void waitWhileHeld(const std::string &method, const std::string &path);

    void reset();     // log, scripts and holds; held requests go on
    void shutdown();  // lets every wait end at once

    // false when the service stops during the wait
    bool sleep(std::chrono::milliseconds duration);

private:
    using Key = std::pair<std::string, std::string>; // method ("" for any), path

    struct Hold {
        std::uint64_t id;
        int waiting = 0;
    };

    std::map<Key, Hold>::iterator findHold(const std::string &method, const std::string &path);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    const std::chrono::steady_clock::time_point m_started;
    std::deque<Json> m_log; // oldest dropped past a limit
    std::map<Key, std::deque<ScriptedAnswer>> m_scripts;
    std::map<Key, Hold> m_holds;
    std::uint64_t m_nextHoldId = 1;
    bool m_stopping = false;
};

} // namespace devsvc
