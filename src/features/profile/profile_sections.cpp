/*
 * Computes the stars, grid sizes and labels of the profile's sections in free functions, which the
 * QML singleton passes on to views.
 */
#include "features/profile/profile_sections.h"

#include "core/utils/format.h"

#include <QJSEngine>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kListGap = 20;
constexpr double kListSpan = 340;
constexpr double kListCardExtra = 182;

} // namespace

QStringList starStates(double value)
{
    // A value of 3.5 gives three full stars, a half at i = 4 (3.5 >= 3.5) and one outline.
    QStringList out;
    for (int i = 1; i <= 5; ++i)
        out << (value >= i ? QStringLiteral("full") : value >= i - 0.5 ? QStringLiteral("half") : QStringLiteral("outline"));
    return out;
}

int listGridColumns(double width)
{
    // The added gap stands for the one the last column lacks: a width of 1000 gives 1020 / 340 = 3
    // columns, each (1000 - 40) / 3 = 320 wide.
    return std::max(1, int(std::floor((width + kListGap) / kListSpan)));
}

double listCellWidth(double width)
{
    const int n = listGridColumns(width);
    return (width - (n - 1) * kListGap) / n;
}

double listCellHeight(double cellWidth)
{
    return cellWidth / 2 + kListCardExtra;
}

QString listCountLabel(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" list") : QStringLiteral(" lists"));
}

QString ProfileSections::initialOf(const QString &name) const
{
    return displayInitial(name.trimmed());
}

ProfileSections *ProfileSections::create(QQmlEngine *, QJSEngine *)
{
    static auto *sections = new ProfileSections();
    QJSEngine::setObjectOwnership(sections, QJSEngine::CppOwnership);
    return sections;
}

#include "moc_profile_sections.cpp"
