// Premium downloads: the claim and the signed file addresses it hands out.
//   POST /svc/api/premium/download/claim  {"channelId", "messageId", "bytes"?, "contentId"?, "fileName"}
//        -> {"url", "counted", "quota"}; 401 signed out, 403 without Premium, 400 for a bad body.
//        The URL is "/dl/<secret>/<name>" on this service: the test video when the file is one of
//        the stream fixtures, else a synthetic body of "bytes" bytes (1 MiB without a size); in the
//        demo run the demo film for every file.
//   GET  /dl/<secret>/<name>   the file, with one byte range (206 with Content-Range, 416 "bytes */N"),
//        an ETag and Last-Modified, and If-Range; 403 once the URL's lease has expired, 404 unknown.
//        Synthetic bodies are made as they are sent, so gigabytes cost no memory.
// Control:
//   POST /__control/download/file      {"size"?: n, "name"?: text, "media"?: file, "seed"?: n}
//                                      -> {"path", "url"}: a signed file without a claim
//   POST /__control/download/fault     {"path", "faults": [fault, ...]}: the file's next answers, in
//                                      order, each "times" (1) requests; an empty list clears them.
//        A fault: {"dropAfter": n} | {"throttle": bytes/s} | {"stall": true, "stallMs"?: n} |
//                 {"noLength": true} | {"extraLength": n} | {"ignoreRange": true} |
//                 {"unaskedPartial": true} | {"rangeShift": n} | {"status": n, "retryAfter"?: text} |
//                 {"redirect": absolute URL} | {"gzip": true} | {"noValidator": true}
//   POST /__control/download/change    {"path"}: the file's bytes change (a new seed and ETag)
//   GET  /__control/download/digest?path=...  {"size", "sha256", "etag"}
//   POST /__control/download/settings  {"lifetimeMs"?: n, "nowMs"?: n or null}: the lease clock
//   POST /__control/download/advance   {"ms": n}
//   GET  /__control/download/claims    {"claims": [{"channelId", "messageId", "bytes", "contentId",
//                                      "fileName", "user"}]}

#include "accounts.h"
#include "byte_range.h"
#include "catalogue_fixtures.h"
#include "demo_media.h"
#include "registry.h"
#include "stream_fixtures.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <thread>

namespace devsvc {

namespace {

namespace fs = std::filesystem;

// The factors are plain ints; the product, 21,600,000, still fits one.
constexpr std::int64_t kDefaultLifetimeMs = 6 * 60 * 60 * 1000;
constexpr std::uint64_t kDefaultSize = 1024 * 1024;
// The most an unthrottled answer reads for one write, and the step in which digestOf hashes, so
// memory use stays the same for a file of any size.
constexpr std::size_t kDownloadChunkBytes = 64 * 1024;
// A throttled body pauses this long between chunks, and serve sizes those chunks from the same
// value, so changing it changes both without changing the rate.
constexpr auto kTick = std::chrono::milliseconds(50);
constexpr char kLastModified[] = "Mon, 01 Jan 2024 00:00:00 GMT";

// One scripted answer. With every field at its default, serve answers as if there were no fault,
// so an empty object in the list uses up a request normally. Fields combine, but status wins over
// redirect, and both end the answer before the others are looked at.
struct Fault {
    // Counted from the first byte of the answered span, not of the file. Optional, since 0 has a
    // meaning of its own: the head goes out and no byte of the body.
    std::optional<std::uint64_t> dropAfter;
    std::optional<std::uint64_t> throttle;
    bool stall = false;
    // Read only when stall is set.
    std::int64_t stallMs = 60'000;
    bool noLength = false;
    // Added to the announced length only; the bytes sent stay those of the span.
    std::uint64_t extraLength = 0;
    bool ignoreRange = false;
    bool unaskedPartial = false;
    // Applies only to a 206 answer; a negative value moves the start towards the beginning of the
    // file.
    std::int64_t rangeShift = 0;
    std::optional<int> status;
    std::optional<std::string> retryAfter;
    std::optional<std::string> redirect;
    bool gzip = false;
    bool noValidator = false;
    // Counted down in the file's own queue, one for each request that gets this fault. faultOf
    // keeps it at 1 or more.
    int times = 1;
};

// What a signed path stands for. A synthetic body is described fully by seed and size, so handlers
// can copy this struct out from under the lock cheaply and work on the copy.
struct SignedFile {
    std::uint64_t size = 0;
    // Part of the ETag, and for a synthetic file also the source of its bytes: two files with the
    // same seed and size share both.
    std::uint64_t seed = 0;
    std::string media; // a file of the media folder, else synthetic
    // Set once in newFile, so a later change of the lifetime leaves existing links as they are.
    std::int64_t expiresAtMs = 0;
    // The front one answers the next request and leaves the queue when its times run out.
    std::deque<Fault> faults;
};

// State shared by the claim, file and control routes. Handlers reach it through State and hold
// state.lock() while they do.
struct DownloadArea {
    std::map<std::string, SignedFile> files; // "/dl/<secret>/<name>" -> file
    std::vector<Json> claims;
    // While set, it replaces the system clock for both issuing and expiring links.
    std::optional<std::int64_t> fixedNowMs;
    std::int64_t lifetimeMs = kDefaultLifetimeMs;
    std::uint64_t nextSeed = 1;

    // Both ends of a lease use this clock, so moving it expires links without waiting. The system
    // time is in milliseconds since the epoch, and fixed values are compared on the same scale.
    std::int64_t nowMs() const
    {
        if (fixedNowMs)
            return *fixedNowMs;
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
};

// Mixes a 64-bit number so that neighbouring inputs give unrelated outputs. The arithmetic is
// unsigned, so overflow wraps by definition and the result is the same on every platform.
std::uint64_t splitmix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// The synthetic body's bytes from `offset`: the same for every request, so tests compare
// digests of gigabytes that are never stored.
void synthetic(std::uint64_t seed, std::uint64_t offset, char *out, std::size_t length)
{
    // The body is a row of 8-byte words, each computed from the seed and its own index alone. A
    // range can therefore start anywhere without making the bytes before it. Offset 13, for
    // example, is byte 5 of word 1.
    std::uint64_t word = offset / 8;
    std::uint64_t value = splitmix(seed ^ (word * 0x100000001b3ULL));
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint64_t at = offset + i;
        // A new word is mixed only when the position crosses into it. From offset 6 with length 4,
        // bytes 6 and 7 come from word 0, then bytes 0 and 1 from word 1.
        if (at / 8 != word) {
            word = at / 8;
            value = splitmix(seed ^ (word * 0x100000001b3ULL));
        }
        // Taking the low byte first by shifting, not by copying memory, keeps the body independent
        // of the machine's byte order.
        out[i] = char((value >> (8 * (at % 8))) & 0xff);
    }
}


// The result must be a real path segment: the /dl/ route needs at least one character there, and
// URL clients resolve "." and ".." away, so these three cases become "file".
std::string segmentOf(const std::string &name)
{
    const std::string out = percentEncoded(name);
    return out.empty() || out == "." || out == ".." ? "file" : out;
}

// The quotes belong to the value, as HTTP wants them, and serve compares If-Range with the whole
// text. Seed 255 and size 1048576 give "ff-1048576", quotes included.
std::string etagOf(const SignedFile &file)
{
    // The longest result is 16 hex digits, a dash, 20 decimal digits, two quotes and the ending
    // zero: 40 characters.
    char text[64];
    std::snprintf(text, sizeof text, "\"%llx-%llu\"", static_cast<unsigned long long>(file.seed),
                  static_cast<unsigned long long>(file.size));
    return text;
}

fs::path downloadMediaPath(const State &state, const std::string &media)
{
    return fs::path(state.options().mediaDir) / media;
}

// Reads a whole number >= 0 of a fault; throws on another kind.
std::uint64_t unsignedOf(const Json &json, const char *key)
{
    // The key must be present, because operator[] on a const Json does not add a missing one;
    // callers check contains first. The test is on the stored kind, so a real such as 2.0 is
    // refused as well as -1.
    if (!json[key].is_number_unsigned())
        throw std::invalid_argument(std::string(key) + " must be a whole number >= 0");
    return json[key].get<std::uint64_t>();
}

// Builds a Fault from one list entry. Missing keys keep their defaults and unknown keys are
// ignored. A value of the wrong kind throws, either here or from the Json library, and the fault
// route turns both into a 400.
Fault faultOf(const Json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("a fault must be an object");
    Fault fault;
    if (json.contains("dropAfter"))
        fault.dropAfter = unsignedOf(json, "dropAfter");
    // A rate of 0 becomes 1, so a throttled body always moves forward.
    if (json.contains("throttle"))
        fault.throttle = std::max<std::uint64_t>(1, unsignedOf(json, "throttle"));
    fault.stall = json.value("stall", false);
    if (json.contains("stallMs"))
        fault.stallMs = std::int64_t(unsignedOf(json, "stallMs"));
    fault.noLength = json.value("noLength", false);
    if (json.contains("extraLength"))
        fault.extraLength = unsignedOf(json, "extraLength");
    fault.ignoreRange = json.value("ignoreRange", false);
    fault.unaskedPartial = json.value("unaskedPartial", false);
    if (json.contains("rangeShift")) {
        // Unlike the other numbers this one may be negative, so the test accepts signed and
        // unsigned integers alike.
        if (!json["rangeShift"].is_number_integer())
            throw std::invalid_argument("rangeShift must be a whole number");
        fault.rangeShift = json["rangeShift"].get<std::int64_t>();
    }
    if (json.contains("status"))
        fault.status = int(unsignedOf(json, "status"));
    if (json.contains("retryAfter"))
        fault.retryAfter = json["retryAfter"].get<std::string>();
    if (json.contains("redirect"))
        fault.redirect = json["redirect"].get<std::string>();
    fault.gzip = json.value("gzip", false);
    fault.noValidator = json.value("noValidator", false);
    // The download route decrements before it compares with zero. A count of 0 would go to -1
    // there and the fault would stay in the queue, hence the minimum of 1.
    if (json.contains("times"))
        fault.times = std::max(1, int(unsignedOf(json, "times")));
    return fault;
}

// A gzip member of stored (uncompressed) deflate blocks: enough to show a client that asked
// for gzip what it asked for, without a compression library.
std::string gzipStored(const std::string &data)
{
    // The CRC-32 table gzip needs, built on the first call. Initialisation of a function-local
    // static is thread-safe, so concurrent answers can share it.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xedb88320U ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // The checksum starts with all bits set and is inverted at the end, as gzip defines it; a
    // client that verifies the trailer would reject anything else.
    std::uint32_t crc = 0xffffffffU;
    for (unsigned char c : data)
        crc = table[(crc ^ c) & 0xff] ^ (crc >> 8);
    crc ^= 0xffffffffU;
    // The length is given because the header holds zero bytes, at which a plain C string would
    // end.
    std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    std::size_t at = 0;
    // The body runs at least once, so empty data still yields the final block that deflate
    // requires. A stored block holds at most 65535 bytes: 70000 bytes become one of 65535 and a
    // last one of 4465.
    do {
        const std::size_t n = std::min<std::size_t>(65535, data.size() - at);
        const bool last = at + n == data.size();
        out += char(last ? 1 : 0);
        // The block length goes out low byte first, followed by its complement. For n = 5 the four
        // bytes are 05 00 fa ff.
        out += char(n & 0xff);
        out += char(n >> 8);
        out += char(~n & 0xff);
        out += char((~n >> 8) & 0xff);
        out.append(data, at, n);
        at += n;
    } while (at < data.size());
    // The trailer is the checksum and then the uncompressed size modulo 2^32, both low byte first.
    for (std::uint32_t v : {crc, std::uint32_t(data.size())})
        for (int i = 0; i < 4; ++i)
            out += char((v >> (8 * i)) & 0xff);
    return out;
}

// Bytes [first, first + length) of the file.
std::string bytesOf(const State &state, const SignedFile &file, std::uint64_t first, std::size_t length)
{
    // Keeps no position between calls: a media file is opened and sought anew each time, so calls
    // for separate ranges do not affect each other.
    std::string out(length, '\0');
    if (file.media.empty()) {
        synthetic(file.seed, first, out.data(), length);
        return out;
    }
    std::ifstream in(downloadMediaPath(state, file.media), std::ios::binary);
    in.seekg(std::streamoff(first));
    in.read(out.data(), std::streamsize(length));
    // Fewer bytes than asked come back at the end of a media file, and none if it cannot be
    // opened. Callers must look at the size of the result.
    out.resize(std::size_t(std::max<std::streamsize>(0, in.gcount())));
    return out;
}

// Answers one request from a copy of the file and at most one fault. Status and redirect come
// first, then validators, range and gzip; what remains is a provider that httplib calls for the
// body after this function has returned.
void serve(const State &state, const SignedFile &file, const std::optional<Fault> &fault,
           const httplib::Request &request, httplib::Response &response)
{
    const_cast<httplib::Request &>(request).ranges.clear();
    if (fault && fault->status) {
        if (fault->retryAfter)
            response.set_header("Retry-After", *fault->retryAfter);
        return sendError(response, *fault->status, "scripted failure");
    }
    if (fault && fault->redirect) {
        response.status = 302;
        response.set_header("Location", *fault->redirect);
        return;
    }
    // Computed even when noValidator hides it, because If-Range is still compared with it below.
    const std::string etag = etagOf(file);
    if (!fault || !fault->noValidator) {
        response.set_header("ETag", etag);
        response.set_header("Last-Modified", kLastModified);
    }
    response.set_header("Accept-Ranges", "bytes");

    const std::uint64_t size = file.size;
    std::string rangeHeader = request.get_header_value("Range");
    // Compared as exact text with the current ETag or the fixed date. After a change the old ETag
    // no longer matches, so a resuming client gets a 200 with everything instead of a tail of
    // different bytes.
    const std::string ifRange = request.get_header_value("If-Range");
    // A validator that no longer matches asks for the whole, current file.
    if (!ifRange.empty() && ifRange != etag && ifRange != kLastModified)
        rangeHeader.clear();
    if (fault && fault->ignoreRange)
        rangeHeader.clear();
    // Three outcomes: unsatisfiable ends here with 416, a span gives 206, and anything else leaves
    // the whole file with 200.
    auto range = resolveRange(rangeHeader, size);
    if (std::holds_alternative<Unsatisfiable>(range)) {
        response.status = 416;
        response.set_header("Content-Range", "bytes */" + std::to_string(size));
        return;
    }
    ByteSpan span{0, size};
    bool partial = false;
    if (const auto *asked = std::get_if<ByteSpan>(&range)) {
        span = *asked;
        partial = true;
    } else if (fault && fault->unaskedPartial) {
        // The span stays the whole file, so for a size of 100 the head reads 206 with "bytes
        // 0-99/100".
        partial = true;
    }
    if (fault && fault->rangeShift != 0 && partial) {
        // The shifted span runs to the end of the file, whatever end was asked. With size 1000, a
        // request for 100-199 and a shift of 50, the answer is "bytes 150-999/1000". The clamp
        // keeps the start within 0 and the size, so the subtraction below cannot wrap.
        const std::int64_t first = std::clamp<std::int64_t>(std::int64_t(span.first) + fault->rangeShift, 0,
                                                            std::int64_t(size));
        span = {std::uint64_t(first), size - std::uint64_t(first)};
    }
    response.status = partial ? 206 : 200;
    // An empty span has no last byte, and first + length - 1 would point before its start, so the
    // header is left out.
    if (partial && span.length > 0)
        response.set_header("Content-Range", "bytes " + std::to_string(span.first) + '-'
                                                 + std::to_string(span.first + span.length - 1) + '/'
                                                 + std::to_string(size));
    const std::string type = file.media.empty() ? "application/octet-stream" : "video/mp4";

    // Only for a client that offered gzip. The whole span is built in memory here, unlike the
    // streamed path, and the faults handled further down (drop, throttle, stall, length) have no
    // effect on this answer.
    if (fault && fault->gzip && request.get_header_value("Accept-Encoding").find("gzip") != std::string::npos) {
        response.set_header("Content-Encoding", "gzip");
        response.set_content(gzipStored(bytesOf(state, file, span.first, std::size_t(span.length))), type);
        return;
    }

    // How many bytes of the span really go out. For a span of 1000, dropAfter 300 gives 300 and
    // dropAfter 5000 gives 1000.
    const std::uint64_t limit = fault && fault->dropAfter ? std::min(*fault->dropAfter, span.length) : span.length;
    // Says how the provider ends at the limit: failing breaks the connection, done() finishes a
    // chunked body properly. With extraLength it must fail, since the announced length is never
    // reached.
    const bool drop = (fault && fault->dropAfter) || (fault && fault->extraLength > 0);
    // Bytes per tick: 100000 bytes/s times 50 ms gives 5000. Rates under 20 bytes/s round to 0 and
    // are raised to 1, as a chunk of nothing would end the body.
    const std::size_t step = fault && fault->throttle
                                 ? std::size_t(std::max<std::uint64_t>(1, *fault->throttle * kTick.count() / 1000))
                                 : kDownloadChunkBytes;
    const bool throttled = fault && fault->throttle;
    const bool stall = fault && fault->stall;
    const std::int64_t stallMs = fault ? fault->stallMs : 0;
    const std::uint64_t first = span.first;
    // The file is captured by value because the caller's copy is gone by the time the body is
    // sent. State is captured by reference and must outlive the answer.
    const auto provide = [&state, file, first, limit, step, throttled, stall, stallMs,
                          drop](std::size_t offset, httplib::DataSink &sink) {
        // The sleep holds the thread that sends this answer. Returning false afterwards breaks the
        // connection with no body byte written.
        if (stall) {
            // The head is out; the body never comes.
            std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
            return false;
        }
        // With an announced length httplib stops asking once that many bytes are sent, so this
        // branch serves chunked bodies and those cut short of their announced length.
        if (offset >= limit) {
            if (!drop)
                sink.done();
            return !drop;
        }
        // The first chunk goes out at once; the pause comes before each later one.
        if (throttled && offset > 0)
            std::this_thread::sleep_for(kTick);
        const std::size_t count = std::size_t(std::min<std::uint64_t>(step, limit - offset));
        const std::string chunk = bytesOf(state, file, first + offset, count);
        // A media file that is missing or shorter than expected gives nothing. The answer must
        // fail here, as the offset would no longer advance.
        if (chunk.empty())
            return false;
        sink.write(chunk.data(), chunk.size());
        return true;
    };
    // Without a Content-Length the client learns of the end only from the final chunk that done()
    // sends. A drop withholds it, so a cut body can still be told from a complete one.
    if (fault && fault->noLength) {
        response.set_chunked_content_provider(type, [provide](std::size_t offset, httplib::DataSink &sink) {
            return provide(offset, sink);
        });
        return;
    }
    // A span of 1000 with extraLength 24 announces 1024. The provider then fails at offset 1000,
    // and the client sees the connection close 24 bytes early.
    const std::uint64_t announced = span.length + (fault ? fault->extraLength : 0);
    response.set_content_provider(std::size_t(announced), type,
                                  [provide](std::size_t offset, std::size_t, httplib::DataSink &sink) {
                                      return provide(offset, sink);
                                  });
}


// Registers a file and returns its path, which is also its key in the map. The caller must hold
// the state lock, since this changes the map and the seed counter.
std::string newFile(DownloadArea &area, const std::string &name, std::uint64_t size, const std::string &media,
                    std::optional<std::uint64_t> seed = std::nullopt)
{
    SignedFile file;
    file.size = size;
    // A given seed does not use up a number of the counter.
    file.seed = seed ? *seed : area.nextSeed++;
    file.media = media;
    file.expiresAtMs = area.nowMs() + area.lifetimeMs;
    // Has to keep the form that the /dl/ route matches: lowercase hex, a slash, then a single
    // segment.
    const std::string path = "/dl/" + randomHex(16) + "/" + segmentOf(name);
    area.files[path] = std::move(file);
    return path;
}

// Hashes the file's own bytes through bytesOf, past any scripted fault, so the result is what a
// complete and correct download must match. A size of 0 skips the loop and gives the digest of no
// data.
std::string digestOf(const State &state, const SignedFile &file)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::string buffer;
    for (std::uint64_t at = 0; at < file.size; at += kDownloadChunkBytes) {
        buffer = bytesOf(state, file, at, std::size_t(std::min<std::uint64_t>(kDownloadChunkBytes, file.size - at)));
        hash.addData(QByteArrayView(buffer.data(), qsizetype(buffer.size())));
    }
    return hash.result().toHex().toStdString();
}

// Handlers follow one pattern: read the body, take the lock, then look up and change the area.
// Sending file bodies and hashing happen outside the lock because they can take long.
void addDownloadRoutes(Routes &routes, State &state)
{
    const bool tls = state.options().tls;

    routes.Post("/svc/api/premium/download/claim", [&state, tls](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        auto guard = state.lock();
        // The order of checks decides the answer: a signed-out caller gets 401 and one without
        // Premium 403, even if the fields are wrong too.
        const auto user = sessionUser(request, state);
        if (!user)
            return sendJson(response, Json{{"message", "Sign in to download"}}, 401);
        const Account *account = state.data<Accounts>().byId(*user);
        if (!account || !account->user.value("isPremium", false))
            return sendJson(response, Json{{"message", "Premium is required to download"}}, 403);
        if (!body->is_object() || !isWhole(*body, "channelId") || !isWhole(*body, "messageId")
            || !body->contains("fileName") || !(*body)["fileName"].is_string()
            || (body->contains("bytes") && !isWhole(*body, "bytes"))
            || (body->contains("contentId") && !isWhole(*body, "contentId")))
            return sendJson(response, Json{{"message", "channelId, messageId and fileName are required"}}, 400);
        const auto channelId = (*body)["channelId"].template get<std::int64_t>();
        const auto messageId = (*body)["messageId"].template get<std::int64_t>();
        const std::string fileName = (*body)["fileName"].template get<std::string>();
        // -1 stands for a missing size and becomes null in the recorded claim.
        std::int64_t bytes = body->contains("bytes") ? (*body)["bytes"].template get<std::int64_t>() : -1;
        auto &area = state.data<DownloadArea>();
        // Recorded once all checks have passed, so refused requests leave no entry. It holds the
        // size the client stated, not the size of the file served.
        area.claims.push_back(Json{{"channelId", channelId},
                                   {"messageId", messageId},
                                   {"bytes", bytes >= 0 ? Json(bytes) : Json(nullptr)},
                                   {"contentId", body->contains("contentId") ? (*body)["contentId"] : Json(nullptr)},
                                   {"fileName", fileName},
                                   {"user", *user}});
        std::string media;
        // A stated size of 0 is recorded as 0 but served with the default 1 MiB, just like a
        // missing one.
        std::uint64_t size = bytes > 0 ? std::uint64_t(bytes) : kDefaultSize;
        // The demo run hands out its film for every file, as its listings say.
        const auto stream = streams::fileFor(channelId, messageId);
        const demo::Media *film = demo::media();
        // A stream fixture goes before the demo film. If the chosen file's size cannot be read,
        // media stays empty and the claim gets a synthetic body of the size set above.
        if (const std::string served = stream ? stream->media : film ? film->file : std::string(); !served.empty()) {
            std::error_code error;
            const auto mediaSize = fs::file_size(downloadMediaPath(state, served), error);
            if (!error) {
                media = served;
                size = mediaSize;
            }
        }
        const std::string path = newFile(area, fileName, size, media);
        // The quota figures are constants and do not move with claims. The LL suffix matters, as
        // 50 GiB does not fit a 32-bit int.
        sendJson(response, Json{{"url", catalogue::imageOrigin(request, tls) + path},
                                {"counted", true},
                                {"quota",
                                 {{"usedTodayBytes", 0},
                                  {"usedMonthBytes", 0},
                                  {"dailyLimitBytes", 50LL * 1024 * 1024 * 1024},
                                  {"monthlyLimitBytes", 500LL * 1024 * 1024 * 1024},
                                  {"unlimited", false}}}});
    });

    routes.Get("/dl/([0-9a-f]+)/([^/]+)", [&state](const auto &request, auto &response) {
        // Ranges are answered here; httplib would cut error bodies by them too (and answer 416).
        const_cast<httplib::Request &>(request).ranges.clear();
        // File and fault are copied out so that the lock is released before serve runs; a long
        // answer then does not hold up other routes.
        SignedFile file;
        std::optional<Fault> fault;
        {
            auto guard = state.lock();
            auto &area = state.data<DownloadArea>();
            const auto found = area.files.find(request.path);
            if (found == area.files.end())
                return sendError(response, 404, "not found");
            // Checked before the queue, so a request on an expired link uses up no fault. A link
            // is already expired at the exact millisecond of its end.
            if (area.nowMs() >= found->second.expiresAtMs)
                return sendError(response, 403, "the download link has expired");
            auto &faults = found->second.faults;
            if (!faults.empty()) {
                // Copied before the count goes down. A fault with times 2 answers two requests and
                // is removed during the second.
                fault = faults.front();
                if (--faults.front().times == 0)
                    faults.pop_front();
            }
            file = found->second;
            // The provider keeps its own copy of the file, which has no use for the remaining
            // queue.
            file.faults.clear();
        }
        serve(state, file, fault, request, response);
    });

    routes.Post("/__control/download/file", [&state, tls](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || (body->contains("size") && !(*body)["size"].is_number_unsigned())
            || (body->contains("seed") && !(*body)["seed"].is_number_unsigned()))
            return sendError(response, 400, "size and seed must be whole numbers >= 0");
        const std::string name = body->value("name", std::string("file.bin"));
        std::string media = body->value("media", std::string());
        std::uint64_t size = body->value("size", kDefaultSize);
        // For a media file the size on disk replaces any size in the body.
        if (!media.empty()) {
            std::error_code error;
            size = fs::file_size(downloadMediaPath(state, media), error);
            if (error || media.find_first_of("/\\") != std::string::npos)
                return sendError(response, 400, "no such media file");
        }
        std::optional<std::uint64_t> seed;
        if (body->contains("seed"))
            seed = (*body)["seed"].template get<std::uint64_t>();
        auto guard = state.lock();
        const std::string path = newFile(state.data<DownloadArea>(), name, size, media, seed);
        sendJson(response, Json{{"path", path}, {"url", catalogue::imageOrigin(request, tls) + path}});
    });

    routes.Post("/__control/download/fault", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || !body->contains("path") || !(*body)["path"].is_string()
            || !body->contains("faults") || !(*body)["faults"].is_array())
            return sendError(response, 400, "path and faults are required");
        // The whole list is parsed before the lock is taken, so one bad entry gives a 400 and
        // leaves the present queue untouched.
        std::deque<Fault> faults;
        try {
            for (const Json &each : (*body)["faults"])
                faults.push_back(faultOf(each));
        } catch (const std::exception &e) {
            return sendError(response, 400, e.what());
        }
        auto guard = state.lock();
        auto &area = state.data<DownloadArea>();
        const auto found = area.files.find((*body)["path"].template get<std::string>());
        if (found == area.files.end())
            return sendError(response, 404, "no such file");
        // Replaces the queue instead of adding to it, including a fault whose times were partly
        // used.
        found->second.faults = std::move(faults);
        sendJson(response, Json{{"ok", true}});
    });

    routes.Post("/__control/download/change", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        auto guard = state.lock();
        auto &area = state.data<DownloadArea>();
        const auto found = area.files.find(body->value("path", std::string()));
        if (found == area.files.end())
            return sendError(response, 404, "no such file");
        // The offset keeps changed files apart from new ones, which take the bare counter. With
        // the counter at 3 the seed becomes 1000003, and the next file gets 4. Path, size and
        // lease stay the same.
        found->second.seed = area.nextSeed++ + 1'000'000;
        sendJson(response, Json{{"ok", true}, {"etag", etagOf(found->second)}});
    });

    // The lease is not checked, so the digest of an expired file can still be read. It reflects
    // the seed at the time of the copy, so it must be asked for again after a change.
    routes.Get("/__control/download/digest", [&state](const auto &request, auto &response) {
        SignedFile file;
        {
            auto guard = state.lock();
            auto &area = state.data<DownloadArea>();
            const auto found = area.files.find(request.get_param_value("path"));
            if (found == area.files.end())
                return sendError(response, 404, "no such file");
            file = found->second;
        }
        sendJson(response, Json{{"size", file.size}, {"sha256", digestOf(state, file)}, {"etag", etagOf(file)}});
    });

    routes.Post("/__control/download/settings", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || (body->contains("lifetimeMs") && !isWhole(*body, "lifetimeMs"))
            || (body->contains("nowMs") && !isWhole(*body, "nowMs") && !(*body)["nowMs"].is_null()))
            return sendError(response, 400, "lifetimeMs and nowMs must be whole numbers");
        auto guard = state.lock();
        auto &area = state.data<DownloadArea>();
        if (body->contains("lifetimeMs"))
            area.lifetimeMs = (*body)["lifetimeMs"].template get<std::int64_t>();
        // Three cases: a missing key leaves the clock alone, a number stops it at that time, and
        // null returns it to the system time.
        if (body->contains("nowMs")) {
            const Json &now = (*body)["nowMs"];
            area.fixedNowMs = now.is_null() ? std::nullopt : std::optional(now.template get<std::int64_t>());
        }
        sendJson(response, Json{{"ok", true}});
    });

    routes.Post("/__control/download/advance", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || !isWhole(*body, "ms"))
            return sendError(response, 400, "ms must be a whole number");
        auto guard = state.lock();
        auto &area = state.data<DownloadArea>();
        // Starts from the fixed time, or from the system time if none is set, and leaves the clock
        // stopped at the result. From 1000 with ms 500 it stands at 1500 until the next advance or
        // settings call.
        area.fixedNowMs = area.nowMs() + (*body)["ms"].template get<std::int64_t>();
        sendJson(response, Json{{"ok", true}, {"nowMs", *area.fixedNowMs}});
    });

    // Lists claims in the order they were accepted.
    routes.Get("/__control/download/claims", [&state](const auto &, auto &response) {
        auto guard = state.lock();
        sendJson(response, Json{{"claims", state.data<DownloadArea>().claims}});
    });
}

// Constructed during static initialisation, which is how the routes get registered; nothing here
// calls addDownloadRoutes directly.
const AreaRegistrar downloadRegistrar("download", addDownloadRoutes);

} // namespace

} // namespace devsvc
