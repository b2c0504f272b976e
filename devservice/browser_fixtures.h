#pragma once

#include "http_util.h"
#include "stream_fixtures.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Two series outside the catalogue for the player's episode browser:
//   7101 "Larkspur Row": Season 1 in a 1080p x265 and a 720p x264 copy (twelve episodes each),
//        Season 2 in the same two kinds (eight episodes, the 720p copy with English and Hindi
//        audio), and unnumbered "Specials" whose episodes carry no label. Its episode guide has
//        both seasons with stills, running times and synopses.
//   7102 "Elan Vital": two seasons of one copy each; its guide is empty, so the client asks
//        TVmaze, whose "Elan Vital" has four episodes in season 1 and one in season 2.
// Their files stream and download like the catalogue's.
namespace devsvc::streams {

inline constexpr std::int64_t kBrowserSeries = 7101;
inline constexpr std::int64_t kBrowserTvMazeSeries = 7102;

// The variants of one of the two series; none for any other id.
std::optional<std::vector<Variant>> browserSeriesVariants(std::int64_t contentId);
// {"kind": "episodic", ...} of one of the two series.
std::optional<Json> browserSeriesCatalogue(std::int64_t contentId);
// The file behind a claim's ids when it is one of theirs.
std::optional<StreamFile> browserFileFor(std::int64_t channelId, std::int64_t messageId);
// The episode guide answer of one of the two series (season: one season, else all).
std::optional<Json> browserEpisodeGuide(std::int64_t contentId, std::optional<int> season, const std::string &origin);

} // namespace devsvc::streams
