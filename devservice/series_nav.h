#pragma once

#include "stream_fixtures.h"

// A series made for moving through episodes in the player: numbered seasons in copies of
// different resolution and codec (season 1 and 2 as 1080p x265 and 720p x264, in a different
// order each), a third season in 720p HEVC only, and unnumbered specials. Every episode plays
// the 30 s colour-block clip. It is not in the title catalogue: only the stream routes know it.
namespace devsvc::streams {

constexpr std::int64_t kNavSeriesId = 9001;

std::vector<Variant> navSeriesVariants();
Json navSeriesCatalogue();
std::optional<StreamFile> navSeriesFile(std::int64_t channelId, std::int64_t messageId);

} // namespace devsvc::streams
