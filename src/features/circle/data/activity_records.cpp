#include "features/circle/data/activity_records.h"

#include "core/utils/clock.h"

#include <QHash>

#include <algorithm>

namespace {

constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kHourMs = 60 * kMinuteMs;
constexpr qint64 kDayMs = 24 * kHourMs;
constexpr qint64 kLastDailyAge = 6; // days; from 7 on the age is told in weeks

const char *const kWeekdays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const char *const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

QString titles(qint64 k)
{
    return k == 1 ? QStringLiteral(" title") : QStringLiteral(" titles");
}

QString groupKey(const ActivityItem &item)
{
    if (item.verb == QLatin1String("upvotes"))
        return QStringLiteral("upvotes-") + (item.contentId ? QString::number(*item.contentId) : item.id);
    return (item.actor ? item.actor->id : QStringLiteral("x")) + QLatin1Char('-') + item.verb;
}

} // namespace

ActivityItem ActivityItem::fromJson(const Json &object)
{
    ActivityItem item;
    item.id = jsonText(object, "id");
    item.verb = jsonText(object, "verb");
    item.at = jsonText(object, "at");
    if (const Json &actor = jsonAt(object, "actor"); actor.is_object())
        item.actor = SocialUser::fromJson(actor);
    if (const Json &content = jsonAt(object, "content"); content.is_object()) {
        // A poster of another kind is ignored rather than failing the feed.
        const Json &poster = jsonFirstPresent(content, {"poster", "posterUrl"});
        if (poster.is_string())
            item.posters.append(toQString(poster));
        item.contentId = jsonWhole(content, "content_id");
        item.title = jsonOptionalText(content, "title");
    }
    item.count = jsonWhole(object, "count");
    if (const Json &circle = jsonAt(object, "circle"); circle.is_object()) {
        item.circleId = jsonWhole(circle, "id");
        item.circleName = jsonOptionalText(circle, "name");
    }
    item.followedBack = jsonBool(object, "followedBack");
    return item;
}

QString ActivityItem::phrase() const
{
    const qint64 k = count.value_or(1);
    if (verb == QLatin1String("watched") || verb == QLatin1String("rated") || verb == QLatin1String("reviewed"))
        return verb + QLatin1Char(' ') + QString::number(k) + titles(k);
    if (verb == QLatin1String("followed_you"))
        return QStringLiteral("started following you");
    if (verb == QLatin1String("upvotes"))
        return QStringLiteral("got ") + QString::number(count.value_or(0)) + QStringLiteral(" upvotes");
    if (verb == QLatin1String("circle_joined"))
        return QStringLiteral("joined ") + circleName.value_or(QStringLiteral("your circle"));
    return verb;
}

QString ActivityItem::ago(const Clock &clock) const
{
    return shortAge(at, clock);
}

QString ActivityGroup::phrase() const
{
    const qint64 n = total();
    if (verb == QLatin1String("watched") || verb == QLatin1String("rated") || verb == QLatin1String("reviewed"))
        return n == 1 ? verb + QStringLiteral(" a title") : verb + QLatin1Char(' ') + QString::number(n) + QStringLiteral(" titles");
    if (verb == QLatin1String("followed_you"))
        return QStringLiteral("started following you");
    if (verb == QLatin1String("upvotes"))
        return QStringLiteral("got ") + QString::number(n) + (n == 1 ? QStringLiteral(" upvote") : QStringLiteral(" upvotes"));
    if (verb == QLatin1String("circle_joined")) {
        if (items.size() == 1)
            return QStringLiteral("joined ") + items.first().circleName.value_or(QStringLiteral("your circle"));
        return QString::number(items.size()) + QStringLiteral(" people joined your circles");
    }
    return lead().phrase();
}

qint64 ActivityGroup::total() const
{
    qint64 sum = 0;
    for (const ActivityItem &item : items)
        sum += item.count.value_or(1);
    return sum;
}

QStringList ActivityGroup::allPosters() const
{
    QStringList out;
    for (const ActivityItem &item : items)
        out += item.posters;
    return out;
}

QList<ActivityGroup> groupActivity(const QList<ActivityItem> &items)
{
    // The feed is grouped again at every change of its page (an expansion, a follow) and by every
    // page opened on the same answer. Holding the list grouped last keeps its storage from being
    // freed or changed in place, so the same storage and length are the same items.
    thread_local QList<ActivityItem> groupedItems;
    thread_local QList<ActivityGroup> groupedLast;
    if (!items.isEmpty() && items.constData() == groupedItems.constData() && items.size() == groupedItems.size()) {
        QList<ActivityGroup> same = groupedLast;
        return same;
    }
    QList<ActivityGroup> groups;
    QHash<QString, qsizetype> byKey;
    for (const ActivityItem &item : items) {
        const QString key = groupKey(item);
        const auto found = byKey.constFind(key);
        if (found == byKey.constEnd()) {
            byKey.insert(key, groups.size());
            groups.append(ActivityGroup{key, item.verb, item.actor, {item}, item.at});
            continue;
        }
        ActivityGroup &group = groups[*found];
        group.items.append(item);
        // QString compares by UTF-16 code units: the plain text order of the times.
        if (item.at > group.at)
            group.at = item.at;
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const ActivityGroup &a, const ActivityGroup &b) { return a.at > b.at; });
    groupedItems = items;
    groupedLast = groups;
    return groups;
}

QString shortAge(const std::optional<QDateTime> &at, const Clock &clock)
{
    if (!at)
        return {};
    const qint64 elapsed = clock.nowMs() - at->toMSecsSinceEpoch();
    if (elapsed < kMinuteMs)
        return QStringLiteral("now");
    if (elapsed < kHourMs)
        return QString::number(elapsed / kMinuteMs) + QLatin1Char('m');
    if (elapsed < kDayMs)
        return QString::number(elapsed / kHourMs) + QLatin1Char('h');
    const qint64 days = elapsed / kDayMs;
    if (days <= kLastDailyAge)
        return QString::number(days) + QLatin1Char('d');
    return QString::number(days / 7) + QLatin1Char('w');
}

QString shortAge(const QString &isoTime, const Clock &clock)
{
    return shortAge(parseServiceTime(isoTime), clock);
}

QString dayLabel(const QDate &day, const Clock &clock, const QTimeZone &zone)
{
    const QDate today = clock.now().toTimeZone(zone).date();
    // Calendar days rather than 24-hour periods: across a change of the clocks a local day lasts
    // 23 or 25 hours, and yesterday would otherwise read "Today".
    const qint64 n = day.daysTo(today);
    if (n == 0)
        return QStringLiteral("Today");
    if (n == 1)
        return QStringLiteral("Yesterday");
    if (n >= 2 && n <= 6)
        return QString::fromLatin1(kWeekdays[day.dayOfWeek() - 1]);
    QString label = QString::number(day.day()) + QLatin1Char(' ') + QString::fromLatin1(kMonths[day.month() - 1]);
    if (day.year() != today.year())
        label += QLatin1Char(' ') + QString::number(day.year());
    return label;
}
