#pragma once

#include "http_util.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace devsvc {

// How one media answer misbehaves, for tests of a player that must survive a bad link. The
// default answers as a good media host does.
struct MediaMisbehaviour {
    // The connection drops when the answer reaches this byte of the file (an answer starting at
    // or past it drops before its first byte): the stream seems to end early.
    std::optional<std::uint64_t> cutAt;
    // At this byte of the file the connection stays open and silent until `hold` returns (an
    // answer starting at or past it is silent from the start): the link seems to hang.
    std::optional<std::uint64_t> silentFrom;
    std::uint64_t bytesPerSecond = 0; // 0: as fast as the socket takes it
    std::chrono::milliseconds firstByteDelay{0};
    // Waits for the given time; false when the wait was cut short (the stand-in stops or resets).
    std::function<bool(std::chrono::milliseconds)> sleep;
    // Holds a silent answer; returns when it is let go.
    std::function<void()> hold;
};

// One plain file name of the media folder; none when the request's name or raw path tries to
// reach anything else.
std::optional<std::string> mediaPath(const std::string &mediaDir, const httplib::Request &request,
                                     const std::string &name);

// Serves the file with byte ranges, misbehaving as asked.
void serveMedia(const std::string &path, const httplib::Request &request, httplib::Response &response,
                const MediaMisbehaviour &misbehaviour = {});

} // namespace devsvc
