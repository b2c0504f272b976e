#pragma once

#include "features/circle/data/activity_records.h"

#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

class Clock;

// One line of the feed: a day heading, or a group with whether it ends its day.
struct ActivityEntry
{
    bool endsDay = false;
    std::optional<ActivityGroup> group;
    std::optional<QString> heading;
};

// The feed's lines from the groups in their order: a heading before each new local day, a group
// whose time does not parse staying in the section above it.
QList<ActivityEntry> activityEntries(const QList<ActivityGroup> &groups, const Clock &clock,
                                     const QTimeZone &zone = QTimeZone::systemTimeZone());

// The text of an expanded line: the title, else the circle's name or "a circle" for a joined
// circle, else "a title".
QString activityLineLabel(const ActivityItem &item, const QString &groupVerb);
