#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Readers of a release file name: codec, resolution, height, encoder and container. The
// download ranking, the stream launcher's ranking, the season choice and the player's stream
// options all read names through these, so a name means the same thing everywhere.
//
// Every reader takes an optional text (none counts as empty) and never fails. Letter case is
// folded for ASCII letters only and the patterns are ASCII: a look-alike letter from another
// script never turns a name into a codec or a resolution.

// The name with A-Z folded to a-z and every other character left as it is.
QString asciiLower(QStringView text);

// True for the 72 release words that are never read as a release group ("webrip", "x265",
// "hindi" ...); word is compared in lower case.
bool isReleaseWord(QStringView word);

// "h264", "hevc", "av1" or none.
std::optional<QString> parseCodec(const std::optional<QString> &name);
// "720p", "2160p", "1440p", "1080p", "576p", "540p", "480p", "360p" or none. A "720" anywhere
// wins over every other resolution in the name.
std::optional<QString> parseResolution(const std::optional<QString> &name);
// The picture height of a resolution label: 2160 for "4k"/"uhd", else the first run of three
// to five digits. Meant for labels and for parseResolution's answer, not for whole names.
std::optional<int> resolutionHeight(const std::optional<QString> &label);
// "Pahe", "GalaxyRG", "YTS", "PSA", or the release group at the end of the name as written,
// unless that group is a release word.
std::optional<QString> parseEncoder(const std::optional<QString> &name);
// "mkv", "mp4" or "m4v" from the name's extension, or none.
std::optional<QString> parseContainer(const std::optional<QString> &name);
// The container upper-cased ("MKV"); none stays none.
std::optional<QString> containerName(const std::optional<QString> &container);
