/*
 * Decides which form of the rating summary is shown and builds its texts and bar heights, from the
 * arguments alone.
 */
#include "features/content/ratings_unit.h"

#include "core/utils/format.h"

#include <QJSEngine>
#include <QVariantMap>

#include <algorithm>

RatingsUnit *RatingsUnit::create(QQmlEngine *, QJSEngine *)
{
    // One instance lives for the whole process; CppOwnership keeps the QML engine's garbage
    // collector from deleting it.
    static auto *unit = new RatingsUnit();
    QJSEngine::setObjectOwnership(unit, QJSEngine::CppOwnership);
    return unit;
}

bool RatingsUnit::shown(const QVariant &summary)
{
    // A null summary is invalid, and a map without the field counts as 0, so both are hidden.
    return summary.isValid() && summary.toMap().value(QStringLiteral("ratingCount")).toLongLong() > 0;
}

bool RatingsUnit::histogram(const QVariant &summary)
{
    const QVariantMap map = summary.toMap();
    return map.value(QStringLiteral("histogram")).toList().size() == 10
           && map.value(QStringLiteral("ratingCount")).toLongLong() >= 10;
}

double RatingsUnit::barHeight(double count, double largest)
{
    if (count <= 0)
        return 1;
    // The floor of 1 avoids a division by zero. A count of 50 against 200 gives 52 × 0.25 = 13; 1
    // against 200 is lifted to 0.06 and gives 3.12.
    const double m = std::max(largest, 1.0);
    return std::max(kBarArea * std::max(count / m, 0.06), 3.0);
}

QString RatingsUnit::average(double value)
{
    return QString::number(value, 'f', 1);
}

QString RatingsUnit::averageLine(double value, qint64 count)
{
    return average(value) + QStringLiteral(" · ") + formatThousands(count)
           + (count == 1 ? QStringLiteral(" rating") : QStringLiteral(" ratings"));
}

QString RatingsUnit::countLine(qint64 count)
{
    return formatThousands(count) + QStringLiteral(" ratings");
}

#include "moc_ratings_unit.cpp"
