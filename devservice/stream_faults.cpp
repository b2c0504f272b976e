#include "stream_faults.h"

#include "registry.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace devsvc {

namespace {

constexpr auto kLongestHold = std::chrono::minutes(10);

struct FaultArea {
    std::vector<StreamFault> faults;
    std::vector<Json> applied;
};

// Silent answers and throttled waits hang on this, apart from the state's lock, so a held answer
// never blocks other requests; a release, clear or reset lets every one of them go.
struct Holds {
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t generation = 0;

    void releaseAll()
    {
        {
            std::lock_guard guard(mutex);
            ++generation;
        }
        changed.notify_all();
    }

    // False when the wait was ended by a release rather than by its time.
    bool wait(std::chrono::milliseconds duration)
    {
        std::unique_lock lock(mutex);
        const std::uint64_t started = generation;
        return !changed.wait_for(lock, duration, [&] { return generation != started; });
    }

    // Holds a silent answer of the lease until a release, its time, or a newer silent answer of
    // the same lease: a client that gave up on a silent connection and asked again leaves its old
    // one behind, and each held answer keeps one of the stand-in's threads.
    void holdFor(int lease, std::chrono::milliseconds duration)
    {
        std::unique_lock lock(mutex);
        const std::uint64_t started = generation;
        const std::uint64_t mine = ++newestHold[lease];
        changed.notify_all();
        changed.wait_for(lock, duration, [&] { return generation != started || newestHold[lease] != mine; });
    }

    std::map<int, std::uint64_t> newestHold;
};

Holds &holds()
{
    static Holds instance;
    return instance;
}

const std::set<std::string> kKinds = {"forbidden", "refused", "reset", "stall", "earlyEnd", "throttle", "slowStart"};

bool worksThroughUrl(const std::string &kind)
{
    return kind == "refused" || kind == "reset";
}

// A socket on a free loopback port, listening or not; its port, or none.
std::optional<std::pair<int, int>> loopbackSocket(bool listening)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || (listening && ::listen(fd, 16) != 0)
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return std::nullopt;
    return std::pair(fd, int(ntohs(address.sin_port)));
}

// Bound and never listened on: every connection to the port is refused, and no other program
// can take the port while the stand-in runs.
int refusingPort()
{
    static const int port = [] {
        const auto socket = loopbackSocket(false);
        return socket ? socket->second : 1; // port 1 on loopback refuses as well
    }();
    return port;
}

// A listener that takes each connection and resets it before a byte is sent.
int resettingPort()
{
    static const int port = [] {
        const auto socket = loopbackSocket(true);
        if (!socket)
            return refusingPort();
        std::thread([fd = socket->first] {
            for (;;) {
                const int peer = ::accept(fd, nullptr, nullptr);
                if (peer < 0)
                    continue;
                // The request is read first, so the reset answers it rather than racing its
                // sending; the client then sees the connection die with no status line.
                const timeval patience{2, 0};
                ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
                char head[4096];
                [[maybe_unused]] const auto read = ::recv(peer, head, sizeof head, 0);
                const linger abortive{1, 0};
                ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
                ::close(peer);
            }
        }).detach();
        return socket->second;
    }();
    return port;
}

Json toJson(const StreamFault &fault)
{
    Json out{{"kind", fault.kind},
             {"lease", fault.lease ? Json(*fault.lease) : Json(nullptr)},
             {"media", fault.media ? Json(*fault.media) : Json(nullptr)},
             {"times", fault.times}};
    if (fault.kind == "earlyEnd")
        out["fraction"] = fault.fraction;
    if (fault.kind == "stall")
        out["atByte"] = fault.atByte;
    if (fault.kind == "throttle")
        out["bytesPerSecond"] = fault.bytesPerSecond;
    if (fault.kind == "slowStart")
        out["delayMs"] = fault.delayMs;
    return out;
}

// Throws std::invalid_argument naming the field at fault.
StreamFault faultFromJson(const Json &body)
{
    if (!body.is_object() || !body.contains("kind") || !body["kind"].is_string()
        || !kKinds.contains(body["kind"].get<std::string>()))
        throw std::invalid_argument("kind must be one of forbidden, refused, reset, stall, earlyEnd, throttle, "
                                    "slowStart");
    StreamFault fault;
    fault.kind = body["kind"].get<std::string>();
    const auto whole = [&](const char *key, std::int64_t least) -> std::optional<std::int64_t> {
        if (!body.contains(key))
            return std::nullopt;
        if (!body[key].is_number_integer() || body[key].get<std::int64_t>() < least)
            throw std::invalid_argument(std::string(key) + " must be a whole number of at least "
                                        + std::to_string(least));
        return body[key].get<std::int64_t>();
    };
    if (const auto lease = whole("lease", 1))
        fault.lease = int(*lease);
    if (body.contains("media")) {
        if (!body["media"].is_string() || body["media"].get<std::string>().empty())
            throw std::invalid_argument("media must be the name of a media file");
        fault.media = body["media"].get<std::string>();
    }
    if (const auto times = whole("times", 1))
        fault.times = int(*times);
    if (const auto at = whole("atByte", 0))
        fault.atByte = std::uint64_t(*at);
    if (const auto rate = whole("bytesPerSecond", 1))
        fault.bytesPerSecond = std::uint64_t(*rate);
    if (const auto delay = whole("delayMs", 0))
        fault.delayMs = int(*delay);
    if (body.contains("fraction")) {
        if (!body["fraction"].is_number() || body["fraction"].get<double>() < 0 || body["fraction"].get<double>() > 1)
            throw std::invalid_argument("fraction must be a number from 0 to 1");
        fault.fraction = body["fraction"].get<double>();
    }
    return fault;
}

void addStreamFaultsRoutes(Routes &routes, State &state)
{
    state.onReset([] { holds().releaseAll(); });

    routes.Post("/__control/stream/fault", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        StreamFault fault;
        try {
            fault = faultFromJson(*body);
        } catch (const std::invalid_argument &e) {
            return sendError(response, 400, e.what());
        }
        auto guard = state.lock();
        state.data<FaultArea>().faults.push_back(std::move(fault));
        sendJson(response, Json{{"ok", true}});
    });

    routes.Post("/__control/stream/release", [](const auto &, auto &response) {
        holds().releaseAll();
        sendJson(response, Json{{"ok", true}});
    });

    routes.Post("/__control/stream/faults/clear", [&state](const auto &, auto &response) {
        {
            auto guard = state.lock();
            state.data<FaultArea>().faults.clear();
        }
        holds().releaseAll();
        sendJson(response, Json{{"ok", true}});
    });

    routes.Get("/__control/stream/faults", [&state](const auto &, auto &response) {
        auto guard = state.lock();
        const auto &area = state.data<FaultArea>();
        Json faults = Json::array();
        for (const auto &fault : area.faults)
            faults.push_back(toJson(fault));
        sendJson(response, Json{{"faults", std::move(faults)}, {"applied", area.applied}});
    });
}

const AreaRegistrar streamFaultsRegistrar("stream_faults", addStreamFaultsRoutes);

} // namespace

std::optional<StreamFault> takeStreamFault(State &state, int lease, const std::string &media, bool atClaim,
                                           const std::string &range)
{
    auto &area = state.data<FaultArea>();
    for (auto it = area.faults.begin(); it != area.faults.end(); ++it) {
        if (worksThroughUrl(it->kind) != atClaim || (it->lease && *it->lease != lease)
            || (it->media && *it->media != media))
            continue;
        StreamFault taken = *it;
        if (it->times > 0 && --it->times == 0)
            area.faults.erase(it);
        area.applied.push_back(Json{{"lease", lease}, {"media", media}, {"kind", taken.kind}, {"range", range}});
        return taken;
    }
    return std::nullopt;
}

std::string faultyOrigin(const StreamFault &fault)
{
    const int port = fault.kind == "reset" ? resettingPort() : refusingPort();
    return "http://127.0.0.1:" + std::to_string(port);
}

MediaMisbehaviour misbehaviourOf(const StreamFault &fault, int lease, std::uint64_t size)
{
    MediaMisbehaviour out;
    out.sleep = [](std::chrono::milliseconds duration) { return holds().wait(duration); };
    out.hold = [lease] { holds().holdFor(lease, std::chrono::duration_cast<std::chrono::milliseconds>(kLongestHold)); };
    if (fault.kind == "earlyEnd")
        out.cutAt = std::uint64_t(double(size) * fault.fraction);
    else if (fault.kind == "stall")
        out.silentFrom = fault.atByte;
    else if (fault.kind == "throttle")
        out.bytesPerSecond = fault.bytesPerSecond;
    else if (fault.kind == "slowStart")
        out.firstByteDelay = std::chrono::milliseconds(fault.delayMs);
    return out;
}

} // namespace devsvc
