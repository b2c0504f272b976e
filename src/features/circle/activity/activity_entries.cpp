/*
 * Turns a list of activity groups into feed lines in two passes: the first works out a day label
 * for each group, the second inserts headings and marks where a day ends. The labels come first
 * because a group can only tell that it ends its day by looking at the next one.
 */
#include "features/circle/activity/activity_entries.h"

#include "core/utils/clock.h"

#include <QHash>

namespace {

// A feed's groups fall on a few days: each day's label is worked out once.
using DayLabels = QHash<QDate, QString>;

std::optional<QString> groupDayLabel(const ActivityGroup &group, const Clock &clock, const QTimeZone &zone,
                                     DayLabels &known)
{
    const std::optional<QDateTime> at = parseServiceTime(group.at);
    if (!at)
        return std::nullopt;
    // The zone decides the day, so the same instant can fall under different headings in different
    // zones.
    const QDate day = at->toTimeZone(zone).date();
    auto found = known.constFind(day);
    if (found == known.constEnd())
        found = known.insert(day, dayLabel(day, clock, zone));
    return *found;
}

} // namespace

QList<ActivityEntry> activityEntries(const QList<ActivityGroup> &groups, const Clock &clock, const QTimeZone &zone)
{
    QList<std::optional<QString>> labels;
    labels.reserve(groups.size());
    DayLabels known;
    for (const ActivityGroup &group : groups)
        labels << groupDayLabel(group, clock, zone, known);

    QList<ActivityEntry> out;
    std::optional<QString> current;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        // A group without a label takes the current one. At the top of the feed there is none yet,
        // so it gets no heading.
        const std::optional<QString> label = labels[i] ? labels[i] : current;
        if (label && label != current) {
            out << ActivityEntry{false, std::nullopt, label};
            current = label;
        }
        // endsDay starts as true, which is what the last group keeps.
        ActivityEntry entry{true, groups[i], std::nullopt};
        if (i + 1 < groups.size()) {
            // For labels A, none, B the first group does not end its day, but the second does.
            const std::optional<QString> next = labels[i + 1] ? labels[i + 1] : current;
            entry.endsDay = next != current;
        }
        out << entry;
    }
    return out;
}

QString activityLineLabel(const ActivityItem &item, const QString &groupVerb)
{
    // A title of spaces only counts as missing.
    const QString title = item.title.value_or(QString()).trimmed();
    if (!title.isEmpty())
        return title;
    if (groupVerb == QLatin1String("circle_joined")) {
        const QString circle = item.circleName.value_or(QString()).trimmed();
        return circle.isEmpty() ? QStringLiteral("a circle") : circle;
    }
    return QStringLiteral("a title");
}
