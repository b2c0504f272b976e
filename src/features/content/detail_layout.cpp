/*
 * Computes sizes and column counts for the detail page from the width, height and layout flags
 * passed in, and keeps no layout state.
 */
#include "features/content/detail_layout.h"

#include <QJSEngine>

#include <algorithm>
#include <cmath>

DetailLayout *DetailLayout::create(QQmlEngine *, QJSEngine *)
{
    static auto *layout = new DetailLayout();
    // The static pointer is handed out again on later calls, so the QML engine must not delete the
    // object.
    QJSEngine::setObjectOwnership(layout, QJSEngine::CppOwnership);
    return layout;
}

double DetailLayout::stageHeight(double screenHeight, double topInset)
{
    // A 1000 px screen without inset gives 844; a 500 px one would give 344 and is raised to 420.
    return std::clamp(screenHeight - topInset - 68 - 56 - 32, kMinStage, kMaxStage);
}

double DetailLayout::titleSize(bool wide, double width)
{
    if (!wide)
        return 32;
    return width >= 1000 ? 48 : 36;
}

double DetailLayout::capped(bool wide, double width)
{
    return wide ? std::min(width, kWideContentCap) : width;
}

int DetailLayout::similarColumns(double width)
{
    // Cards are at least 150 wide with gaps of 16, except where the minimum of three columns
    // forces them narrower. The added 16 makes up for the last card having no gap: 1000 gives 1016
    // / 166, so 6 columns of about 153.3.
    return std::max(3, int(std::floor((width + 16) / 166)));
}

double DetailLayout::similarCardWidth(double width)
{
    const int columns = similarColumns(width);
    return (width - (columns - 1) * 16) / columns;
}

bool DetailLayout::creditsSideBySide(bool wide, bool hasStudios, double width)
{
    return wide && hasStudios && width >= kSideBySideCredits;
}

#include "moc_detail_layout.cpp"
