/*
 * Turns the label and count pairs of the statistics record into the columns, bars and short texts
 * the cards show. The results depend only on the arguments, today's date included. Cards with
 * fixed labels look their counts up in a hash, so missing labels show as 0, while the others keep
 * the order received. The ToVariant functions then turn the results into lists of maps, whose keys
 * are the names the views read.
 */
#include "features/me/stats/me_stats_cards.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Has to equal the controller's kPeopleFolded: otherwise the button could be missing while people
// are hidden, or offer more when all are shown.
constexpr int kPeopleShown = 10;

QString monthAbbreviation(int month)
{
    static const char *const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Months count from 1, so January reads slot 0 and December slot 11.
    return QString::fromLatin1(names[(month - 1) % 12]);
}

// A later pair under the same label replaces the earlier one.
QHash<QString, qint64> countsByLabel(const QList<StatPair> &pairs)
{
    QHash<QString, qint64> map;
    for (const StatPair &p : pairs)
        map.insert(p.label, p.count);
    return map;
}

} // namespace

QList<StatColumn> statsMonths(const QList<StatPair> &pairs, QDate today)
{
    QList<StatColumn> out;
    if (!pairs.isEmpty()) {
        for (const StatPair &p : pairs)
            out.append({p.label, p.count, false});
        return out;
    }
    // For a day in March the labels run from "Apr" of the year before to "Mar". addMonths shortens
    // the day where needed, 31 March less one month being the last of February, so no month is
    // skipped or doubled.
    for (int back = 11; back >= 0; --back)
        out.append({monthAbbreviation(today.addMonths(-back).month()), 0, false});
    return out;
}

QList<StatBarValue> statsBars(const QList<StatPair> &pairs)
{
    // Starting at 1 keeps the division below defined when the counts are all 0. Counts 4 and 2
    // give the fractions 1.0 and 0.5.
    qint64 scale = 1;
    for (const StatPair &p : pairs)
        scale = std::max(scale, p.count);
    QList<StatBarValue> out;
    for (const StatPair &p : pairs)
        out.append({p.label, double(p.count) / double(scale), QString::number(p.count), std::nullopt});
    return out;
}

QList<StatBarValue> whatYouWatchBars(const QList<StatPair> &byType)
{
    const QHash<QString, qint64> map = countsByLabel(byType);
    // With MOVIE 6, SERIES 1 and some other type 1 the total is 8: Movies reads "75% · 6", and TV
    // Shows, at 12.5, reads "13% · 1". The bars shown then don't add up to 100%.
    qint64 total = 0;
    for (qint64 count : map)
        total += count;
    struct Kind {
        const char *type;
        const char *label;
        QColor colour;
    };
    const Kind kinds[] = {{"MOVIE", "Movies", StatsPalette::kAmber},
                          {"SERIES", "TV Shows", StatsPalette::kClay},
                          {"ANIME", "Anime", StatsPalette::kSage},
                          {"ASIAN", "Asian Drama", StatsPalette::kLavender}};
    QList<StatBarValue> out;
    for (const Kind &k : kinds) {
        const qint64 count = map.value(QString::fromLatin1(k.type), 0);
        const double share = total == 0 ? 0.0 : double(count) / double(total);
        // std::round takes halves away from zero.
        const qint64 pct = total == 0 ? 0 : qint64(std::round(share * 100.0));
        out.append({QString::fromLatin1(k.label), share,
                    QStringLiteral("%1% · %2").arg(pct).arg(count), k.colour});
    }
    return out;
}

QList<StatColumn> weekColumns(const QList<StatPair> &byWeekday)
{
    const QHash<QString, qint64> map = countsByLabel(byWeekday);
    qint64 peak = 0;
    for (qint64 count : map)
        peak = std::max(peak, count);
    QList<StatColumn> out;
    for (const char *day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}) {
        const QString label = QString::fromLatin1(day);
        const qint64 value = map.value(label, 0);
        // Days that tie for the peak are all highlighted; a week of zeros highlights none.
        out.append({label, value, peak >= 1 && value == peak});
    }
    return out;
}

QList<StatColumn> ratingColumns(const QList<qint64> &distribution)
{
    static const QStringList labels{QStringLiteral("½"), QStringLiteral("1"), QStringLiteral("1½"),
                                    QStringLiteral("2"), QStringLiteral("2½"), QStringLiteral("3"),
                                    QStringLiteral("3½"), QStringLiteral("4"), QStringLiteral("4½"),
                                    QStringLiteral("5")};
    QList<StatColumn> out;
    // Slot i stands for (i + 1) / 2 stars, so slot 6 is 3½. Slots past the tenth are ignored.
    for (int i = 0; i < labels.size(); ++i)
        out.append({labels[i], i < distribution.size() ? distribution[i] : 0, false});
    return out;
}

QString ratingAverageText(const std::optional<double> &avgStars)
{
    // QString::number writes a dot whatever the locale: 3.46 gives "3.5".
    return QString::number(avgStars.value_or(0.0), 'f', 1);
}

QString ratingCountText(qint64 ratingsCount)
{
    return ratingsCount == 1 ? QStringLiteral("avg · 1 rating") : QStringLiteral("avg · %1 ratings").arg(ratingsCount);
}

// With 8 milestones and 6 shown the label is "Show more (2 left)"; once 12 are allowed it is "Show
// less"; 5 milestones with 6 allowed need no button. The 6 here matches kRingsStep in the
// controller.
QString milestonesButtonLabel(qint64 count, qint64 shown)
{
    if (count > shown)
        return QStringLiteral("Show more (%1 left)").arg(count - shown);
    if (shown > 6)
        return QStringLiteral("Show less");
    return {};
}

QVariantList columnsToVariant(const QList<StatColumn> &columns)
{
    QVariantList out;
    // Counts leave as double, JavaScript's number type, which is exact up to 2^53.
    for (const StatColumn &c : columns)
        out.append(QVariantMap{{QStringLiteral("label"), c.label},
                               {QStringLiteral("value"), double(c.value)},
                               {QStringLiteral("highlighted"), c.highlighted}});
    return out;
}

QVariantList barsToVariant(const QList<StatBarValue> &bars)
{
    QVariantList out;
    for (const StatBarValue &b : bars) {
        QVariantMap map{{QStringLiteral("label"), b.label},
                        {QStringLiteral("fraction"), b.fraction},
                        {QStringLiteral("valueText"), b.valueText}};
        // The key is left out rather than set to an empty value, so a view can tell that the
        // list's own colour applies.
        if (b.colour)
            map.insert(QStringLiteral("colour"), *b.colour);
        out.append(map);
    }
    return out;
}

QVariantList peopleToVariant(const QList<StatPerson> &people, bool expanded)
{
    QVariantList out;
    const qsizetype n = expanded ? people.size() : std::min<qsizetype>(people.size(), kPeopleShown);
    for (qsizetype i = 0; i < n; ++i) {
        const StatPerson &p = people[i];
        // The id travels as a double and is cast back when a person is opened. A missing photo
        // becomes an invalid QVariant, which QML sees as undefined.
        out.append(QVariantMap{{QStringLiteral("id"), double(p.id)},
                               {QStringLiteral("name"), p.name},
                               {QStringLiteral("count"), double(p.count)},
                               {QStringLiteral("photo"), p.photo ? QVariant(*p.photo) : QVariant()}});
    }
    return out;
}
