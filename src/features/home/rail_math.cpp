/*
 * Gives QML the constants and free functions of Rail, RailHeadingMetrics and SegmentedTabsMetrics,
 * plus the hero tag and backdrop helpers, and holds no state of its own. One shared object is made
 * on the first create call and handed out from then on. Only headWidth joins two steps: it
 * measures the title's text, then adds the icon widths.
 */
#include "features/home/rail_math.h"

#include "core/catalogue/api_content.h"

#include "features/home/push_expand.h"
#include "features/home/rail_metrics.h"

#include <QJSEngine>

RailMath *RailMath::create(QQmlEngine *, QJSEngine *)
{
    static auto *math = new RailMath();
    // The static object has to outlive any engine; under JavaScript ownership an engine could
    // delete it, and the next create call would return a dangling pointer.
    QJSEngine::setObjectOwnership(math, QJSEngine::CppOwnership);
    return math;
}

double RailMath::cardWidth() const { return Rail::kCardWidth; }
double RailMath::tileExtent() const { return Rail::kTileExtent; }
double RailMath::sideInset() const { return Rail::kSideInset; }
double RailMath::defaultTrailingWidth() const { return RailHeadingMetrics::kDefaultTrailingWidth; }

double RailMath::railHeight(bool extraLine) const
{
    return Rail::height(extraLine);
}

double RailMath::scrollTarget(double pixels, int direction, double viewport, double maxExtent) const
{
    return Rail::scrollTarget(pixels, direction, viewport, maxExtent);
}

bool RailMath::canGoLeft(double pixels) const
{
    return Rail::canGoLeft(pixels);
}

bool RailMath::canGoRight(double pixels, double maxExtent) const
{
    return Rail::canGoRight(pixels, maxExtent);
}

bool RailMath::shouldLoadMore(bool wide, bool canLoadMore, bool loadingMore, double pixels, double maxExtent) const
{
    return Rail::shouldLoadMore(wide, canLoadMore, loadingMore, pixels, maxExtent);
}

double RailMath::headWidth(const QString &title, bool leadingIcon, bool chevron) const
{
    return RailHeadingMetrics::headWidth(SegmentedTabsMetrics::headingTitleWidth(title), leadingIcon, chevron);
}

bool RailMath::twoLines(double headWidth, double reservedWidth, double available) const
{
    return RailHeadingMetrics::twoLines(headWidth, reservedWidth, available);
}

double RailMath::stripWidthFor(const QStringList &labels, double tabInset, double outerInset,
                               double letterSpacing) const
{
    return SegmentedTabsMetrics::stripWidthFor(labels, tabInset, outerInset, letterSpacing);
}

QString RailMath::heroTag(const QString &scope, double contentId) const
{
    // QML numbers arrive as doubles, so the id is turned back into an integer here; whole ids are
    // exact up to 2^53.
    return expandHeroTag(scope, qint64(contentId));
}

QString RailMath::sizedImage(const QString &url, int pixels) const
{
    return sizedBackdrop(url, pixels);
}

#include "moc_rail_math.cpp"
