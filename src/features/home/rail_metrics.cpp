/*
 * Computes rail heights, scroll steps, arrow visibility and the point for loading more, then the
 * widths that decide how headings and tab strips are laid out. The functions keep no state between
 * calls. Text is measured only in the last namespace, with fonts from AppTypography; the rest is
 * plain arithmetic on the numbers passed in.
 */
#include "features/home/rail_metrics.h"

#include "core/theme/app_typography.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace Rail {

namespace {
constexpr double kTextsHeight = 84;
constexpr double kNoteLineHeight = 24;
} // namespace

double height(bool extraLine)
{
    return kPosterHeight + kTextsHeight + (extraLine ? kNoteLineHeight : 0);
}

int stepTiles(double viewport)
{
    // A viewport of 1000 fits 6 whole tiles and steps 5, so one tile stays in sight; a viewport of
    // 300 fits one, and the floor of 1 keeps the arrow moving.
    return std::max(1, int(std::floor(viewport / kTileExtent)) - 1);
}

double scrollTarget(double pixels, int direction, double viewport, double maxExtent)
{
    const double target = pixels + direction * stepTiles(viewport) * kTileExtent;
    // The inner max matters for a negative extent: std::clamp is undefined when its upper bound is
    // below its lower one.
    return std::clamp(target, 0.0, std::max(0.0, maxExtent));
}

bool canGoLeft(double pixels)
{
    return pixels > kArrowThreshold;
}

bool canGoRight(double pixels, double maxExtent)
{
    return maxExtent - pixels > kArrowThreshold;
}

bool shouldLoadMore(bool wide, bool canLoadMore, bool loadingMore, double pixels, double maxExtent)
{
    if (!wide || !canLoadMore || loadingMore)
        return false;
    // With an extent of 1000 this turns true from 800 pixels on.
    return maxExtent <= 0 || pixels >= kLoadMoreAt * maxExtent;
}

} // namespace Rail

namespace RailHeadingMetrics {

namespace {
constexpr double kLeadingIcon = 28; // 20 px icon and an 8 px gap
constexpr double kChevron = 20;     // a 4 px gap and a 16 px icon
} // namespace

double headWidth(double titleWidth, bool leadingIcon, bool chevron)
{
    return titleWidth + (leadingIcon ? kLeadingIcon : 0) + (chevron ? kChevron : 0);
}

bool twoLines(double headWidth, double reservedWidth, double available)
{
    // With the default trailing width of 262, a 200 px head needs 474; exactly 474 available still
    // fits on one line.
    return headWidth + kGap + reservedWidth > available;
}

} // namespace RailHeadingMetrics

namespace SegmentedTabsMetrics {

namespace {
constexpr double kBorder = 1;
constexpr double kTabGap = 2;
constexpr double kLabelSize = 12;
constexpr int kLabelWeight = 500;
constexpr double kTitleSize = 16;
constexpr int kTitleWeight = 500;
constexpr double kTitleSpacing = -0.4;

double measured(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}
} // namespace

double stripWidthFor(const QStringList &labels, double tabInset, double outerInset, const TextWidth &width)
{
    // Labels 50 and 60 wide with a tab inset of 10 and an outer inset of 3 give 8 + 70 + 82 = 160;
    // no labels leave just the 8.
    double total = 2 * outerInset + 2 * kBorder;
    for (qsizetype i = 0; i < labels.size(); ++i)
        total += width(labels[i]) + 2 * tabInset + (i > 0 ? kTabGap : 0);
    return total;
}

double stripWidthFor(const QStringList &labels, double tabInset, double outerInset, double letterSpacing)
{
    const QFont font = AppTypography::bodyStyle(kLabelSize, {}, {}, letterSpacing, kLabelWeight).font();
    return stripWidthFor(labels, tabInset, outerInset, [&](const QString &t) { return measured(font, t); });
}

double headingTitleWidth(const QString &title)
{
    const QFont font = AppTypography::headStyle(kTitleSize, {}, {}, kTitleSpacing, kTitleWeight).font();
    return measured(font, title);
}

} // namespace SegmentedTabsMetrics
