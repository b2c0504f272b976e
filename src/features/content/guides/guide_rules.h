#pragma once

#include <QString>

#include <optional>

// The arithmetic and wording that both episode guides share; pure, so the views stay thin.
namespace GuideRules {

// The fixed item extent of a guide rail: a 264-wide card and 12 after it.
inline constexpr double kCardExtent = 276;
inline constexpr double kCardWidth = 264;
// Progress from here on counts as watched: the eye instead of a bar.
inline constexpr double kWatchedFrom = 0.95;

// "3 seasons · 24 episodes", "1 season", "8 episodes"; empty when both counts are below 1.
QString countLabel(int seasons, int episodes);

// Where one arrow press takes a rail: all whole cards but one (or one card when no more than one
// fits), clamped to the scrollable range.
double pageTarget(double offset, double viewportWidth, double maxExtent, int direction);

// Where a rail opens: the index's card at the start, or the end of the rail when that is nearer.
double openingOffset(int index, double maxExtent);

// The key of one episode's launch, by which its card shows it under way.
QString launchKey(int index, const QString &seasonKey);

// The progress mark of a card or row: "eye" from 0.95 on, "bar" for other progress, "" for none.
QString progressMark(std::optional<double> progress);
// The width of a progress bar over a thumbnail of that width.
double progressBarWidth(double progress, double width);

} // namespace GuideRules
