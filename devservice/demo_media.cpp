/*
 * Checks that the demo film exists and is not empty, then keeps its name, size and length in one
 * process-wide slot. Until start() succeeds, media() returns null.
 */
#include "demo_media.h"

#include <filesystem>
#include <optional>

namespace devsvc::demo {

namespace {

std::optional<Media> &held()
{
    static std::optional<Media> media;
    return media;
}

} // namespace

bool start(const std::string &mediaDir, std::string &error)
{
    const std::filesystem::path path = std::filesystem::path(mediaDir) / QUINTARO_DEVSERVICE_DEMO_FILE;
    std::error_code failure;
    // The error_code form reports a missing file through failure instead of throwing.
    const auto size = std::filesystem::file_size(path, failure);
    if (failure || size == 0) {
        error = "the demo film " + path.string() + " is missing (the build makes it)";
        return false;
    }
    held() = Media{QUINTARO_DEVSERVICE_DEMO_FILE, std::int64_t(size), QUINTARO_DEVSERVICE_DEMO_SECONDS};
    return true;
}

const Media *media()
{
    return held() ? &*held() : nullptr;
}

} // namespace devsvc::demo
