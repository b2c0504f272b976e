#pragma once

#include "features/circle/data/circle_records.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

class Clock;

// One event of the friends' feed. Read by the strict rules of the circle records; never cached.
struct ActivityItem
{
    QString id;
    QString verb;
    QString at;
    std::optional<SocialUser> actor;
    QStringList posters; // at most one
    std::optional<qint64> contentId;
    std::optional<QString> title;
    std::optional<qint64> count;
    std::optional<qint64> circleId;
    std::optional<QString> circleName;
    bool followedBack = false;

    static ActivityItem fromJson(const Json &object);

    QString phrase() const;
    // The short age of the item ("now", "5m", "3h", "6d", "2w"); empty when `at` does not parse.
    QString ago(const Clock &clock) const;
};

// One row of the feed: the items that share a key.
struct ActivityGroup
{
    QString key;
    QString verb;
    std::optional<SocialUser> actor;
    QList<ActivityItem> items; // feed order, never empty
    QString at;                // the greatest `at` of the items, compared as text

    QString phrase() const;
    qint64 total() const;
    const ActivityItem &lead() const { return items.first(); }
    QStringList allPosters() const;
};

// Items in feed order folded into groups, newest first; equal times keep their first-seen order.
QList<ActivityGroup> groupActivity(const QList<ActivityItem> &items);

// The one short age of the circles: "now" under a minute (and for a time ahead of now), then
// minutes "m", hours "h", days "d" up to 6 days, then whole weeks "w". Empty for no time.
QString shortAge(const std::optional<QDateTime> &at, const Clock &clock);
QString shortAge(const QString &isoTime, const Clock &clock);

// The heading of a local calendar day: "Today", "Yesterday", a weekday within the last week,
// else "4 March", with the year when it is not this year's.
QString dayLabel(const QDate &day, const Clock &clock, const QTimeZone &zone = QTimeZone::systemTimeZone());
