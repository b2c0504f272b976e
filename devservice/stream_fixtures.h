#pragma once

#include "catalogue_fixtures.h"
#include "http_util.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The Premium stream catalogue of every title of the stand-in's catalogue: candidate files of a
// film, seasons and season variants of a series with their episodes. Release names vary the way
// real ones do (encoders, resolutions, codecs, remuxes, captures, 10-bit encodes, bracketed
// tags, names without an extension). Made from the title's id, so every run sees the same data.
namespace devsvc::streams {

// One streamable file and the test video that plays for it.
struct StreamFile {
    std::int64_t channelId = 0;
    std::int64_t messageId = 0;
    std::string name;
    std::int64_t sizeBytes = 0;
    std::string media; // a file of the media folder: "sample.mp4" or "sample_hevc.mkv"
};

struct Variant {
    std::string key;
    std::string label;
    std::optional<int> season; // none for arcs
    std::vector<Json> episodes;
    std::vector<StreamFile> files;
};

// {"kind": "movie", "candidates", "warmth", "warmCheckedAt", "streamable"} of a film.
Json movieCatalogue(const catalogue::Title &title);
// The variants of a series: numbered seasons (a dubbed variant beside one of them) or, for
// anime, arcs in parts, whose keys hold a space and a slash.
std::vector<Variant> seriesVariants(const catalogue::Title &title);
// {"kind": "episodic", "seasons", "defaultSeasonKey", "lastSeasonKey"} of a series.
Json seriesCatalogue(const catalogue::Title &title);

// The file behind a claim's ids, or none: the channel names the title.
std::optional<StreamFile> fileFor(std::int64_t channelId, std::int64_t messageId);

} // namespace devsvc::streams
