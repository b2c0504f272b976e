/*
 * Holds stateless wording and rail arithmetic, in which a card's offset is its index times
 * kCardExtent and scroll targets are clamped to the rail.
 */
#include "features/content/guides/guide_rules.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace GuideRules {

QString countLabel(int seasons, int episodes)
{
    QStringList parts;
    if (seasons > 0)
        parts << QString::number(seasons) + (seasons == 1 ? QStringLiteral(" season") : QStringLiteral(" seasons"));
    if (episodes > 0)
        parts << QString::number(episodes) + (episodes == 1 ? QStringLiteral(" episode") : QStringLiteral(" episodes"));
    return parts.join(QStringLiteral(" \u00b7 "));
}

double pageTarget(double offset, double viewportWidth, double maxExtent, int direction)
{
    // A width of 1000 fits 3 whole cards, so a press moves 2 cards, or 552, and one stays in
    // sight. A negative maxExtent is raised to 0 because std::clamp needs ordered bounds.
    const int visible = int(std::floor(viewportWidth / kCardExtent));
    const int step = visible <= 1 ? 1 : visible - 1;
    return std::clamp(offset + direction * step * kCardExtent, 0.0, std::max(0.0, maxExtent));
}

double openingOffset(int index, double maxExtent)
{
    if (index <= 0)
        return 0;
    // Index 2 asks for 552, but a maxExtent of 400 stops it at 400.
    return std::clamp(index * kCardExtent, 0.0, std::max(0.0, maxExtent));
}

QString launchKey(int index, const QString &seasonKey)
{
    return QString::number(index) + QLatin1Char('@') + seasonKey;
}

QString progressMark(std::optional<double> progress)
{
    if (!progress)
        return {};
    return *progress >= kWatchedFrom ? QStringLiteral("eye") : QStringLiteral("bar");
}

double progressBarWidth(double progress, double width)
{
    return std::clamp(progress, 0.0, 1.0) * width;
}

} // namespace GuideRules
