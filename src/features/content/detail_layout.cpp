#include "features/content/detail_layout.h"

#include <QJSEngine>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

DetailLayout *DetailLayout::create(QQmlEngine *, QJSEngine *)
{
    static auto *layout = new DetailLayout();
    QJSEngine::setObjectOwnership(layout, QJSEngine::CppOwnership);
    return layout;
}

double DetailLayout::stageHeight(double screenHeight, double topInset)
{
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

bool DetailLayout::proseOverflows(int maxLines, const QFont &font, const QString &text, double textScale,
                                  double maxWidth)
{
    if (text.isEmpty() || !(maxWidth > 0))
        return false;
    QFont scaled = font;
    if (font.pixelSize() > 0)
        scaled.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * textScale))));
    else
        scaled.setPointSizeF(font.pointSizeF() * textScale);
    // Laid out as the plot's Text lays it out (wrapping at words, else anywhere).
    QTextLayout layout(text, scaled);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    while (lines <= maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(maxWidth);
        ++lines;
    }
    layout.endLayout();
    return lines > maxLines;
}

int DetailLayout::similarColumns(double width)
{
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
