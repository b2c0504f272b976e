// "/media/<file>": the test videos the build made, served with byte ranges like a media host.

#include "byte_range.h"
#include "http_util.h"
#include "registry.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunkBytes = 64 * 1024;

std::string contentTypeOf(const fs::path &file)
{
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

// A name is one plain segment of the media folder: the raw request may not encode a slash
// or backslash, and the decoded name may not climb out or reach anything but a regular file.
std::optional<fs::path> mediaFile(const std::string &mediaDir, const httplib::Request &request,
                                  const std::string &name)
{
    std::string rawPath = request.target.substr(0, request.target.find('?'));
    for (char &c : rawPath)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (rawPath.find("%2f") != std::string::npos || rawPath.find("%5c") != std::string::npos)
        return std::nullopt;
    if (name.empty() || name == "." || name == ".."
        || name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
        return std::nullopt;
    std::error_code error;
    const fs::path folder = fs::canonical(mediaDir, error);
    if (error)
        return std::nullopt;
    const fs::path file = fs::canonical(folder / name, error);
    if (error || file.parent_path() != folder || !fs::is_regular_file(file, error))
        return std::nullopt;
    return file;
}

void serve(const fs::path &file, const httplib::Request &request, httplib::Response &response)
{
    std::error_code error;
    const std::uint64_t size = fs::file_size(file, error);
    if (error)
        return devsvc::sendError(response, 404, "not found");

    // The range is answered here; httplib's own range slicing would cut the cut part again.
    const_cast<httplib::Request &>(request).ranges.clear();
    response.set_header("Accept-Ranges", "bytes");
    const auto range = devsvc::resolveRange(request.get_header_value("Range"), size);
    if (std::holds_alternative<devsvc::Unsatisfiable>(range)) {
        response.status = 416;
        response.set_header("Content-Range", "bytes */" + std::to_string(size));
        return;
    }
    devsvc::ByteSpan span{0, size};
    response.status = 200;
    if (const auto *asked = std::get_if<devsvc::ByteSpan>(&range)) {
        span = *asked;
        response.status = 206;
        response.set_header("Content-Range", "bytes " + std::to_string(span.first) + '-'
                                                 + std::to_string(span.first + span.length - 1) + '/'
                                                 + std::to_string(size));
    }
    auto stream = std::make_shared<std::ifstream>(file, std::ios::binary);
    if (!*stream)
        return devsvc::sendError(response, 404, "not found");
    response.set_content_provider(
        span.length, contentTypeOf(file),
        [stream, first = span.first](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
            char buffer[kChunkBytes];
            stream->seekg(std::streamoff(first + offset));
            stream->read(buffer, std::streamsize(std::min(length, kChunkBytes)));
            const auto read = stream->gcount();
            if (read <= 0)
                return false;
            sink.write(buffer, std::size_t(read));
            return true;
        });
}

void addRoutes(devsvc::Routes &routes, devsvc::State &state)
{
    routes.Get("/media/(.+)", [&state](const httplib::Request &request, httplib::Response &response) {
        const auto file = mediaFile(state.options().mediaDir, request, request.matches.str(1));
        if (!file)
            return devsvc::sendError(response, 404, "not found");
        serve(*file, request, response);
    });
}

const devsvc::AreaRegistrar registrar("media", addRoutes);

} // namespace
