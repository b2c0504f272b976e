/*
 * Turns a requested media name into a real file of the media folder and streams that file, whole
 * or as one byte range, with optional faults on the way. mediaPath resolves and checks the name,
 * and its result is the path serveMedia expects. serveMedia settles status and headers first, then
 * leaves a callback that httplib calls for each piece of the body after serveMedia has returned.
 * The faults are positions in the file, not in the answer, so a ranged request meets them at the
 * same byte.
 */
#include "media_serve.h"

#include "byte_range.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

namespace devsvc {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunkBytes = 64 * 1024;

std::string contentTypeOf(const fs::path &file)
{
    // The comparison is case-sensitive, so "film.MP4" falls through to the generic type.
    const std::string extension = file.extension().string();
    if (extension == ".mp4" || extension == ".m4v")
        return "video/mp4";
    if (extension == ".mkv")
        return "video/x-matroska";
    if (extension == ".webm")
        return "video/webm";
    if (extension == ".m4a")
        return "audio/mp4";
    return "application/octet-stream";
}

} // namespace

// A name is one plain segment of the media folder: the raw request may not encode a slash
// or backslash, and the decoded name may not climb out or reach anything but a regular file.
std::optional<std::string> mediaPath(const std::string &mediaDir, const httplib::Request &request,
                                     const std::string &name)
{
    std::string rawPath = request.target.substr(0, request.target.find('?'));
    // Lowercasing first lets one search find both %2F and %2f.
    for (char &c : rawPath)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (rawPath.find("%2f") != std::string::npos || rawPath.find("%5c") != std::string::npos)
        return std::nullopt;
    // The explicit length 3 keeps the NUL in the set; a plain C string would end before it.
    if (name.empty() || name == "." || name == ".."
        || name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
        return std::nullopt;
    std::error_code error;
    const fs::path folder = fs::canonical(mediaDir, error);
    if (error)
        return std::nullopt;
    // canonical follows symbolic links, so a link in the folder that points elsewhere ends up with
    // another parent and is refused below.
    const fs::path file = fs::canonical(folder / name, error);
    if (error || file.parent_path() != folder || !fs::is_regular_file(file, error))
        return std::nullopt;
    return file.string();
}

void serveMedia(const std::string &path, const httplib::Request &request, httplib::Response &response,
                const MediaMisbehaviour &misbehaviour)
{
    std::error_code error;
    const fs::path file(path);
    const std::uint64_t size = fs::file_size(file, error);
    if (error)
        return sendError(response, 404, "not found");

    // The delay comes before any header is set, so the client sees nothing at all until it has
    // passed.
    if (misbehaviour.firstByteDelay.count() > 0 && misbehaviour.sleep
        && !misbehaviour.sleep(misbehaviour.firstByteDelay))
        return sendError(response, 503, "the stand-in is stopping");

    // The range is answered here; httplib's own range slicing would cut the cut part again.
    const_cast<httplib::Request &>(request).ranges.clear();
    response.set_header("Accept-Ranges", "bytes");
    // Three outcomes: a range outside the file (416), one span (206), or anything else, which
    // leaves the whole file with 200.
    const auto range = resolveRange(request.get_header_value("Range"), size);
    if (std::holds_alternative<Unsatisfiable>(range)) {
        response.status = 416;
        response.set_header("Content-Range", "bytes */" + std::to_string(size));
        return;
    }
    ByteSpan span{0, size};
    response.status = 200;
    if (const auto *asked = std::get_if<ByteSpan>(&range)) {
        span = *asked;
        response.status = 206;
        // The last byte is inclusive: first 100 and length 100 of a 1000-byte file give "bytes
        // 100-199/1000".
        response.set_header("Content-Range", "bytes " + std::to_string(span.first) + '-'
                                                 + std::to_string(span.first + span.length - 1) + '/'
                                                 + std::to_string(size));
    }
    // Shared because std::function needs a copyable callback and a stream can't be copied; it also
    // keeps the file open while the body is sent.
    auto stream = std::make_shared<std::ifstream>(file, std::ios::binary);
    if (!*stream)
        return sendError(response, 404, "not found");
    response.set_content_provider(
        span.length, contentTypeOf(file),
        [stream, first = span.first, misbehaviour](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
            const std::uint64_t at = first + offset;
            if (misbehaviour.silentFrom && at >= *misbehaviour.silentFrom) {
                if (misbehaviour.hold)
                    misbehaviour.hold();
                return false;
            }
            if (misbehaviour.cutAt && at >= *misbehaviour.cutAt)
                return false;
            // Both limits lie beyond `at` here, so the subtractions can't wrap. With cutAt 100000,
            // the piece at 65536 shrinks to 34464 bytes and the next call, at 100000, drops the
            // connection.
            std::uint64_t chunk = std::min<std::uint64_t>(length, kChunkBytes);
            if (misbehaviour.cutAt)
                chunk = std::min(chunk, *misbehaviour.cutAt - at);
            if (misbehaviour.silentFrom)
                chunk = std::min(chunk, *misbehaviour.silentFrom - at);
            if (misbehaviour.bytesPerSecond > 0) {
                // At most a quarter second's worth at a time, each piece waited for at the rate.
                chunk = std::min<std::uint64_t>(chunk, std::max<std::uint64_t>(1, misbehaviour.bytesPerSecond / 4));
                // At 100000 bytes a second a piece is 25000 bytes and waits 250 ms. The first
                // piece goes out without a wait, and the minimum of one byte keeps rates below 4
                // moving.
                const auto wait = std::chrono::milliseconds(chunk * 1000 / misbehaviour.bytesPerSecond);
                if (offset > 0 && wait.count() > 0 && misbehaviour.sleep && !misbehaviour.sleep(wait))
                    return false;
            }
            char buffer[kChunkBytes];
            // A read that reached the end leaves the fail bit set, and seekg would then do
            // nothing.
            stream->clear();
            stream->seekg(std::streamoff(at));
            stream->read(buffer, std::streamsize(chunk));
            const auto read = stream->gcount();
            if (read <= 0)
                return false;
            sink.write(buffer, std::size_t(read));
            return true;
        });
}

} // namespace devsvc
