#pragma once

#include "features/me/data/me_api.h"
#include "features/me/widgets/stats_charts.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

// The stats tab's cards computed from the statistics record, apart from any view so each rule
// can be checked on its own.

// The chart palette, in the order the cards take it.
namespace StatsPalette {
inline const QColor kAmber{0xE8, 0xA1, 0x3A};
inline const QColor kClay{0xD2, 0x71, 0x4E};
inline const QColor kSage{0x9B, 0xAA, 0x82};
inline const QColor kLavender{0xB4, 0x9C, 0xC9};
inline const QColor kSand{0xE4, 0xCF, 0xA6};
} // namespace StatsPalette

// One horizontal bar of a bar list.
struct StatBarValue {
    QString label;
    double fraction = 0;
    QString valueText;
    std::optional<QColor> colour; // none: the list's colour

    friend bool operator==(const StatBarValue &, const StatBarValue &) = default;
};

// One column per pair as received; when there are none, twelve zero columns for the calendar
// months ending with today's (local) month, oldest first, counted back across year ends.
QList<StatColumn> statsMonths(const QList<StatPair> &pairs, QDate today);
// Bars scaled to the largest count (at least 1), the count as the value.
QList<StatBarValue> statsBars(const QList<StatPair> &pairs);
// Movies, TV Shows, Anime and Asian Drama as shares of every title of byType, other types
// included; percentages rounded half away from zero.
QList<StatBarValue> whatYouWatchBars(const QList<StatPair> &byType);
// Mon to Sun under exactly those labels; the peak is taken over every label, so a day written
// in another form can leave nothing highlighted.
QList<StatColumn> weekColumns(const QList<StatPair> &byWeekday);
// Ten half-star columns from slots 0 to 9 of the distribution, 0 where it is shorter.
QList<StatColumn> ratingColumns(const QList<qint64> &distribution);
// "4.0" (0 for no average).
QString ratingAverageText(const std::optional<double> &avgStars);
// "avg · 1 rating", "avg · 3 ratings".
QString ratingCountText(qint64 ratingsCount);
// "Show more (N left)" while milestones are hidden, "Show less" past the first six, else empty.
QString milestonesButtonLabel(qint64 count, qint64 shown);

// For views.
QVariantList columnsToVariant(const QList<StatColumn> &columns);
QVariantList barsToVariant(const QList<StatBarValue> &bars);
QVariantList peopleToVariant(const QList<StatPerson> &people, bool expanded);
