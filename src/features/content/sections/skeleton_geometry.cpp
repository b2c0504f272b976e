/*
 * Works out placeholder sizes from a width and a layout flag, keeping no measurements between
 * calls. Person figures come from PersonGridLayout, while the similar-card figures all build on
 * similarColumns.
 */
#include "features/content/sections/skeleton_geometry.h"

#include "features/content/sections/person_grid_layout.h"

#include <QJSEngine>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLedeMaxWidth = 576;
constexpr double kLargeTitleFrom = 1000;
constexpr double kSideBySideFrom = 928;
constexpr double kCreditsGap = 48;
constexpr double kSimilarGap = 16;
constexpr double kSimilarPitch = 166;
constexpr int kSimilarLeastColumns = 3;

} // namespace

SkeletonGeometry *SkeletonGeometry::create(QQmlEngine *, QJSEngine *)
{
    static auto *geometry = new SkeletonGeometry;
    QJSEngine::setObjectOwnership(geometry, QJSEngine::CppOwnership);
    return geometry;
}

double SkeletonGeometry::ledeTextWidth(double width, bool wide)
{
    return wide ? std::min(width, kLedeMaxWidth) : width;
}

double SkeletonGeometry::ledeTitleSize(double width, bool wide)
{
    if (!wide)
        return 32;
    return width >= kLargeTitleFrom ? 48 : 36;
}

bool SkeletonGeometry::creditsSideBySide(double width, bool wide)
{
    return wide && width >= kSideBySideFrom;
}

double SkeletonGeometry::creditsLeftWidth(double width)
{
    // At a width of 708, 660 remain after the gap and the left column gets 360.
    return (width - kCreditsGap) * 12 / 22;
}

int SkeletonGeometry::personColumns(double width, bool wide)
{
    return PersonGridLayout::columnsFor(width, wide);
}

double SkeletonGeometry::personCellWidth(double width, bool wide)
{
    return PersonGridLayout::cellWidthFor(width, personColumns(width, wide));
}

int SkeletonGeometry::similarColumns(double width)
{
    // The added gap makes up for the last column having none after it: 648 gives 664 / 166 = 4
    // columns, 647 gives 3.
    return std::max(kSimilarLeastColumns, int(std::floor((width + kSimilarGap) / kSimilarPitch)));
}

int SkeletonGeometry::similarCards(double width, int least)
{
    // Fills two rows unless the caller asks for more: 4 columns and a least of 6 give 8 cards.
    return std::max(least, 2 * similarColumns(width));
}

double SkeletonGeometry::similarCardWidth(double width)
{
    const int columns = similarColumns(width);
    // Four columns in 648 leave 600 after three gaps, so 150 each.
    return (width - (columns - 1) * kSimilarGap) / columns;
}

#include "moc_skeleton_geometry.cpp"
