#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The arithmetic of the home rails and their headings, apart from any view so it can be tested
// as tables.
namespace Rail {

constexpr double kCardWidth = 153.6;
constexpr double kTileExtent = 163.6; // a card and its 10 px gap
constexpr double kPosterHeight = kCardWidth * 22 / 15;
constexpr double kSideInset = 16;
constexpr double kArrowThreshold = 4;
constexpr double kLoadMoreAt = 0.8;

// The rail's height: the poster and its texts, 24 more with the note line.
double height(bool extraLine);
// Whole tiles one arrow press moves: one less than fit the view, at least one.
int stepTiles(double viewport);
// Where an arrow press in `direction` (-1 or +1) scrolls to, kept inside the rail.
double scrollTarget(double pixels, int direction, double viewport, double maxExtent);
bool canGoLeft(double pixels);
bool canGoRight(double pixels, double maxExtent);
// Whether the rail asks its owner for more now. Narrow rails never ask; a rail whose cards do
// not fill it (no extent) asks at once.
bool shouldLoadMore(bool wide, bool canLoadMore, bool loadingMore, double pixels, double maxExtent);

} // namespace Rail

// A text's width on one line, in logical pixels.
using TextWidth = std::function<double(const QString &)>;

namespace RailHeadingMetrics {

constexpr double kDefaultTrailingWidth = 262;
constexpr double kGap = 12;

// The width of the title group: the title, the leading icon and its gap, the chevron and its gap.
double headWidth(double titleWidth, bool leadingIcon, bool chevron);
// Whether the trailing control drops below the title.
bool twoLines(double headWidth, double reservedWidth, double available);

} // namespace RailHeadingMetrics

namespace SegmentedTabsMetrics {

// The strip's width for labels of the given widths: outer insets and border, each tab with its
// insets, and 2 px between tabs.
double stripWidthFor(const QStringList &labels, double tabInset, double outerInset, const TextWidth &width);
// The same, measured in the tabs' own type (GeistMono 12, weight 500) with the letter spacing.
double stripWidthFor(const QStringList &labels, double tabInset, double outerInset, double letterSpacing = 0);
// The heading title's width in its type style.
double headingTitleWidth(const QString &title);

} // namespace SegmentedTabsMetrics
