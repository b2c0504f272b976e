#pragma once

#include <cstdint>
#include <string>

// The demo run (--demo) tells the truth: every title of the catalogue plays the one demo film the
// build made, several minutes long, and lists the length and size of that file, so that a
// newcomer can seek, renew a stream and play a download offline. Tests run without it and keep
// their short clips and made-up sizes.
namespace devsvc::demo {

struct Media {
    std::string file;           // a file of the media folder
    std::int64_t sizeBytes = 0; // what the media routes serve
    int seconds = 0;            // its length, a whole number of minutes
};

// Once at start-up, before the first request. False (with the reason) when the film is not in
// the media folder.
bool start(const std::string &mediaDir, std::string &error);
// The demo film; null outside the demo run.
const Media *media();

} // namespace devsvc::demo
