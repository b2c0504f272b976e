#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Small text tests shared by the release-name readers and the release ranking. Inputs are
// already ASCII-lower-cased where a comment says "lower".
namespace releasetext {

// The word starts at that index of lower, with neither neighbour an ASCII letter or digit.
bool wordAt(QStringView lower, qsizetype at, QStringView word);
// The length of name without a trailing ".mkv", ".mp4" ... (any case).
qsizetype withoutVideoExtension(QStringView name);
// The group of a trailing "-" + ASCII letter + 1 to 19 ASCII letters or digits, as written.
std::optional<QStringView> trailingTag(QStringView text);


// The readers of release_names.h on text that is already trimmed and ASCII-lower-cased (and,
// for the encoder, the trimmed text as written beside it, index for index). An empty view
// stands for none.
QStringView codecOfLower(QStringView lower);
QStringView resolutionOfLower(QStringView lower);
std::optional<int> heightOfLower(QStringView lower);
std::optional<QString> encoderOf(QStringView trimmed, QStringView lower);

} // namespace releasetext
