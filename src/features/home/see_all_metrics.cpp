/*
 * Turns a view width into grid columns, row heights and poster pixels through stateless functions,
 * which a QML singleton forwards to.
 */
#include "features/home/see_all_metrics.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kInsets = 32;
constexpr double kGap = 12;
constexpr double kPitch = 182;
} // namespace

SeeAllGridMetrics seeAllGridMetrics(double viewWidth)
{
    const double w = std::max(0.0, viewWidth - kInsets);
    SeeAllGridMetrics m;
    // Columns have one gap fewer than their count, so a gap is added before dividing: width 1000
    // leaves 968, 980 / 182 gives 5 columns, each (968 - 48) / 5 = 184 wide.
    m.columns = std::max(2, int(std::floor((w + kGap) / kPitch)));
    m.columnWidth = std::max(0.0, (w - (m.columns - 1) * kGap) / m.columns);
    return m;
}

double seeAllRowHeight(double columnWidth, bool withNote)
{
    return columnWidth * 22 / 15 + (withNote ? 108 : 84);
}

int posterRequestPixels(double paintedWidth, double devicePixelRatio)
{
    return int(std::lround(paintedWidth * devicePixelRatio));
}

SeeAllMath *SeeAllMath::create(QQmlEngine *, QJSEngine *)
{
    return new SeeAllMath;
}

#include "moc_see_all_metrics.cpp"
