/*
 * Keeps the state behind a feed of activity groups and turns it into lines for a list model.
 * Changes of items, expansion or follow state end in rebuild(), which regroups the items, hands
 * the model new keys with a function that makes a line's values on demand, and emits changed(). An
 * index coming back from the view is looked up in m_entries, which has the same order as the
 * model's rows. prepare() is optional and has an effect only before start(). Code that resumes
 * after a wait checks that the controller still exists before it touches a member.
 */
#include "features/circle/activity/activity_feed_controller.h"

#include "core/api/api_client.h"
#include "core/session/auth_service.h"
#include "core/theme/app_colors.h"
#include "core/utils/background.h"
#include "core/utils/clock.h"
#include "core/utils/log.h"
#include "core/widgets/app_snack_bar.h"
#include "core/widgets/opener_slots.h"
#include "features/circle/data/circle_api.h"
#include "features/circle/room/circle_chat_opener.h"
#include "features/profile/data/profile_api.h"

#include <QQuickItem>

namespace {

// The first match wins, so a follow with a known actor gives "follow" even if the group has
// posters.
QString feedTrailing(const ActivityGroup &group)
{
    if (group.verb == QLatin1String("followed_you") && group.actor)
        return QStringLiteral("follow");
    if (group.verb == QLatin1String("circle_joined") && group.items.size() == 1)
        return QStringLiteral("openCircle");
    if (group.allPosters().isEmpty())
        return {};
    // The items are counted here, not the posters: three items with one poster between them still
    // give "stack".
    return group.items.size() == 1 ? QStringLiteral("poster") : QStringLiteral("stack");
}

// The row's sentence as styled text: the lead name, then the phrase muted. Outside text goes in
// as text only.
QString feedSentence(const QString &lead, const QString &phrase)
{
    static const QString muted = AppPalette::dark().muted.name();
    return lead.toHtmlEscaped() + QStringLiteral(" <font color=\"") + muted + QStringLiteral("\">")
           + phrase.toHtmlEscaped() + QStringLiteral("</font>");
}

} // namespace

ActivityFeedController::ActivityFeedController(QObject *parent)
    : QObject(parent), m_services(RoomServices::current())
{
    m_lines = new ActivityFeedModel(this);
}

ActivityFeedController::~ActivityFeedController() = default;

void ActivityFeedController::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    // Held weakly: once the view is destroyed this reads as null, and actions made from it do
    // nothing.
    m_view = view;
    emit viewChanged();
}

QString ActivityFeedController::phase() const
{
    // Items outrank the error flag, so a failed load leaves a feed that is already showing in
    // place.
    if (!m_items)
        return m_error ? QStringLiteral("error") : QStringLiteral("loading");
    // Headings alone do not make a feed, and a load that brought no items falls through to
    // "empty".
    for (const ActivityEntry &entry : m_entries)
        if (entry.group)
            return QStringLiteral("feed");
    return QStringLiteral("empty");
}

// Nullopt when nobody is signed in. load() compares that like any other value, so signing in or
// out during a load discards its result too.
std::optional<QString> ActivityFeedController::userNow() const
{
    const auto &user = m_services.auth->user();
    return user ? std::optional<QString>(user->id) : std::nullopt;
}

void ActivityFeedController::start()
{
    if (m_started)
        return;
    m_started = true;
    // Lines made ahead stay only while the cache still holds what they were read from, which the
    // press's load reads again without a change; otherwise the page starts as it would without
    // them.
    if (const ApiClient::JsonPtr ahead = std::exchange(m_aheadAnswer, nullptr)) {
        // Pointers are compared first, then contents, so an equal answer held in a new object
        // keeps the lines.
        const std::optional<CircleApi::ActivityInMemory> now = CircleApi::activityInMemory(*m_services.client);
        if (!now || (now->answer != ahead && *now->answer != *ahead))
            m_items.reset();
    }
    // Runs before the request, so the page has lines or its loading state at once, with ages read
    // at the opening and not at prepare().
    rebuild();
    runInBackground(load(), lcCircle, "activity not loaded");
    emit started();
}

void ActivityFeedController::prepare()
{
    // Once the page has started, cached items could replace newer loaded ones.
    if (m_started || m_prepared)
        return;
    m_prepared = true;
    if (std::optional<CircleApi::ActivityInMemory> cached = CircleApi::activityInMemory(*m_services.client)) {
        m_aheadAnswer = std::move(cached->answer);
        m_items = std::move(cached->items);
    }
    rebuild();
}

// Replaces the items on success and leaves them untouched on failure. Failures of the request end
// here, so whoever awaits this continues normally either way.
QCoro::Task<void> ActivityFeedController::load()
{
    // Taken before the wait, because `this` may be gone when the coroutine resumes.
    const QPointer<ActivityFeedController> self(this);
    // Of loads that overlap, the one started last decides what shows.
    const quint64 generation = ++m_loads;
    // The account is noted too: an answer that arrives after a change of user belongs to someone
    // else's feed.
    const std::optional<QString> askedFor = userNow();
    std::optional<QList<ActivityItem>> answer;
    try {
        auto fetching = CircleApi::activity(*m_services.client);
        answer = co_await std::move(fetching);
    } catch (...) {
        // `self` is tested first, since the other two tests read members. With loads 1 and 2 under
        // way m_loads is 2, so a failure of load 1 changes nothing.
        if (self && generation == m_loads && userNow() == askedFor) {
            m_error = true;
            rebuild();
        }
        co_return;
    }
    if (!self || generation != m_loads || userNow() != askedFor)
        co_return;
    // m_error is left as it is; phase() does not look at it once there are items.
    m_items = std::move(answer);
    rebuild();
}

void ActivityFeedController::refresh()
{
    // Counts overlapping refreshes, so the signal marks only the first start and the last end: two
    // pulls take the count through 1, 2, 1, 0 and signal twice.
    if (++m_refreshing == 1)
        emit refreshingChanged();
    // Emptied before load() begins, which could otherwise be answered from memory.
    m_services.client->emptyMemoryCache();
    // The controller goes in as a parameter, not a capture: parameters are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first wait.
    runInBackground([](QPointer<ActivityFeedController> feed) -> QCoro::Task<void> {
        if (!feed)
            co_return;
        auto loading = feed->load();
        co_await std::move(loading);
        // Reached after a failed request as well, because load() catches it, so the spinner cannot
        // stay on for that reason.
        if (feed && --feed->m_refreshing == 0)
            emit feed->refreshingChanged();
    }(QPointer<ActivityFeedController>(this)), lcCircle, "activity not refreshed");
}

void ActivityFeedController::retry()
{
    // With no items, clearing the flag turns phase() from "error" back to "loading".
    m_error = false;
    rebuild();
    runInBackground(load(), lcCircle, "activity not loaded");
}

// A content id wins over the verb, and a joined circle without an id falls back to the actor's
// profile. lineOf() calls this just to see whether the result is empty.
ActivityFeedController::Action ActivityFeedController::openFor(const ActivityItem &item) const
{
    // The action captures copies and a weak view, so it may outlive the item and the entries it
    // was made from.
    const QPointer<QQuickItem> view = m_view;
    if (item.contentId) {
        const qint64 id = *item.contentId;
        return [view, id] {
            // The handler is looked up when the action runs, not when it is made; with no handler
            // set or the view gone, nothing happens.
            if (const auto open = OpenerSlots::openTitle().handler(); open && view)
                open(view, id, std::nullopt, std::nullopt);
        };
    }
    if (item.verb == QLatin1String("circle_joined") && item.circleId) {
        const qint64 id = *item.circleId;
        const std::optional<QString> name = item.circleName;
        return [view, id, name] {
            if (view)
                openCircleChat(view, id, name, std::nullopt);
        };
    }
    return openProfileOf(item.actor);
}

ActivityFeedController::Action ActivityFeedController::openProfileOf(const std::optional<SocialUser> &user) const
{
    // A handle of nothing but spaces counts as none. Past the check below `user` must hold a
    // value, since without one the handle is empty.
    const QString handle = user ? user->handle.value_or(QString()).trimmed() : QString();
    if (handle.isEmpty())
        return {};
    const QPointer<QQuickItem> view = m_view;
    const QString name = user->name;
    const std::optional<QString> image = user->image;
    return [view, name, handle, image] {
        if (const auto open = OpenerSlots::openUserProfile().handler(); open && view)
            open(view, name, handle, image);
    };
}

// Null for a heading or an index out of range. The pointer leads into m_entries and is good only
// until the next rebuild().
const ActivityGroup *ActivityFeedController::groupAt(int index) const
{
    if (index < 0 || index >= m_entries.size() || !m_entries[index].group)
        return nullptr;
    return &*m_entries[index].group;
}

void ActivityFeedController::open(int index)
{
    if (const ActivityGroup *group = groupAt(index))
        if (const Action action = openFor(group->lead()))
            action();
}

void ActivityFeedController::openProfile(int index)
{
    if (const ActivityGroup *group = groupAt(index))
        if (const Action action = openProfileOf(group->actor))
            action();
}

// `item` counts within the group, in the order lineOf() lists the group's items.
void ActivityFeedController::openLine(int index, int item)
{
    const ActivityGroup *group = groupAt(index);
    if (!group || item < 0 || item >= group->items.size())
        return;
    if (const Action action = openFor(group->items[item]))
        action();
}

void ActivityFeedController::toggle(int index)
{
    const ActivityGroup *group = groupAt(index);
    // The same limit as "expandable" in lineOf(): a single item has nothing to unfold.
    if (!group || group->items.size() < 2)
        return;
    // Expansion is kept by key, not by index, so it follows the group when rows move.
    if (m_expanded.contains(group->key))
        m_expanded.remove(group->key);
    else
        m_expanded.insert(group->key);
    rebuild();
}

void ActivityFeedController::followBack(int index)
{
    // follow() takes the user by value, which matters: it rebuilds before its first wait, and that
    // replaces the entry `group` points into.
    if (const ActivityGroup *group = groupAt(index); group && group->actor)
        runInBackground(follow(*group->actor), lcCircle, "not followed back");
}

QCoro::Task<void> ActivityFeedController::follow(SocialUser user)
{
    // One follow at a time, for anyone.
    if (m_following || user.id.isEmpty())
        co_return;
    const QPointer<ActivityFeedController> self(this);
    // Set before the rebuild so that the actor's rows come out busy while the request runs.
    m_following = user.id;
    rebuild();
    // Failure just leaves this false, so both outcomes pass through the same check of `self`
    // below.
    bool followed = false;
    try {
        auto sending = SocialApi::follow(user.id, *m_services.client);
        co_await std::move(sending);
        followed = true;
    } catch (...) {
    }
    if (!self)
        co_return;
    // Cleared after success and failure alike; left set, it would block later follows.
    m_following.reset();
    if (followed) {
        // Marks the person's rows as followed without waiting for a load whose items say so.
        m_followed.insert(user.id);
    } else if (m_view) {
        showAppSnackBar(m_view, AppSnackMessage{QStringLiteral("Couldn't follow back"),
                                                QStringLiteral("Check your connection and try again."),
                                                AppSnackKind::Error, {}});
    }
    rebuild();
}

namespace {

// The wall time a rebuild saw: lines made later read their ages as of that rebuild.
class StoppedClock final : public Clock
{
public:
    explicit StoppedClock(const Clock &clock) : m_wallMs(clock.nowMs()), m_monoMs(clock.monotonicMs()) {}
    // Built from the stored milliseconds, so it agrees with nowMs().
    QDateTime now() const override { return QDateTime::fromMSecsSinceEpoch(m_wallMs, Qt::UTC); }
    qint64 nowMs() const override { return m_wallMs; }
    qint64 monotonicMs() const override { return m_monoMs; }

private:
    qint64 m_wallMs;
    qint64 m_monoMs;
};

} // namespace

// What the lines of one rebuild are made from, kept while the model may still make them.
struct ActivityFeedController::LineSource {
    // Copies, so that later changes to the controller do not leak into lines made from this
    // source. Qt's containers share their data until one side changes, which keeps the copies
    // cheap.
    QList<ActivityEntry> entries;
    QSet<QString> expanded;
    QSet<QString> followed;
    std::optional<QString> following;
    StoppedClock clock;
};

// Reads `source` and not the members, so a line made late matches its neighbours. The index must
// be within the entries; the model checks it first.
QVariantMap ActivityFeedController::lineOf(const LineSource &source, int index) const
{
    const ActivityEntry &entry = source.entries[index];
    // The key is built as in rebuild(), and an entry without a heading must hold a group.
    if (entry.heading)
        return {{QStringLiteral("kind"), QStringLiteral("heading")},
                {QStringLiteral("key"), QStringLiteral("day:") + *entry.heading},
                {QStringLiteral("label"), *entry.heading},
                {QStringLiteral("first"), index == 0}};
    const ActivityGroup &group = *entry.group;
    const Clock &clock = source.clock;
    const bool hasActor = group.actor.has_value();
    const bool expandable = group.items.size() > 1;
    const bool expanded = expandable && source.expanded.contains(group.key);
    const QString lead = group.verb == QLatin1String("upvotes")
                             ? QStringLiteral("Your review")
                             : (hasActor ? group.actor->label() : QStringLiteral("Someone"));
    const QString phrase = group.phrase();
    // A row draws its items' lines only while expanded; the rest of the feed carries none.
    QVariantList items;
    if (expanded)
        for (const ActivityItem &item : group.items)
            items << QVariantMap{{QStringLiteral("label"), activityLineLabel(item, group.verb)},
                                 {QStringLiteral("ago"), item.ago(clock)},
                                 {QStringLiteral("poster"), item.posters.value(0)},
                                 {QStringLiteral("hasAction"), bool(openFor(item))}};
    // The model compares this map as a whole with the one it made before, so a value that differs
    // between two makings causes an update of the row.
    return {
        {QStringLiteral("kind"), QStringLiteral("group")},
        {QStringLiteral("key"), group.key},
        {QStringLiteral("verb"), group.verb},
        {QStringLiteral("hasActor"), hasActor},
        {QStringLiteral("actorImage"), hasActor ? group.actor->image.value_or(QString()) : QString()},
        {QStringLiteral("actorLetter"), hasActor ? group.actor->initial() : QString()},
        {QStringLiteral("actorLabel"), hasActor ? group.actor->label() : QString()},
        {QStringLiteral("leadName"), lead},
        {QStringLiteral("phrase"), phrase},
        {QStringLiteral("sentence"), feedSentence(lead, phrase)},
        {QStringLiteral("ago"), group.lead().ago(clock)},
        {QStringLiteral("followed"), group.lead().followedBack || (hasActor && source.followed.contains(group.actor->id))},
        {QStringLiteral("busy"), hasActor && source.following && *source.following == group.actor->id},
        {QStringLiteral("canFollowBack"), hasActor},
        {QStringLiteral("canOpen"), bool(openFor(group.lead()))},
        {QStringLiteral("canOpenProfile"), bool(openProfileOf(group.actor))},
        {QStringLiteral("expandable"), expandable},
        {QStringLiteral("expanded"), expanded},
        {QStringLiteral("trailing"), feedTrailing(group)},
        {QStringLiteral("posters"), group.allPosters()},
        {QStringLiteral("items"), items},
        {QStringLiteral("divider"), !entry.endsDay},
    };
}

void ActivityFeedController::rebuild()
{
    // No items yet and an empty list both give no lines; phase() tells the two apart.
    const QList<ActivityGroup> groups = m_items ? groupActivity(*m_items) : QList<ActivityGroup>();
    m_entries = activityEntries(groups, *m_services.clock);
    QSet<QString> keys;
    QStringList lineKeys;
    QList<bool> headings;
    lineKeys.reserve(m_entries.size());
    headings.reserve(m_entries.size());
    // One key and one flag per entry keep model rows and m_entries in step: a day with two groups
    // adds three keys and the flags true, false, false.
    for (const ActivityEntry &entry : std::as_const(m_entries)) {
        if (entry.group) {
            keys.insert(entry.group->key);
            lineKeys << entry.group->key;
        } else {
            lineKeys << QStringLiteral("day:") + entry.heading.value_or(QString());
        }
        headings << !entry.group;
    }
    // A row's expansion lasts while the list holds the row.
    m_expanded.intersect(keys);
    // Made after the expansions were pruned, so lines see the pruned set. The maker shares
    // ownership, and the source goes when the model drops that maker.
    auto source = std::make_shared<const LineSource>(
        LineSource{m_entries, m_expanded, m_followed, m_following, StoppedClock(*m_services.clock)});
    // The model outlives no controller (it is the controller's child), so `this` stays good.
    m_lines->setLines(std::move(lineKeys), std::move(headings),
                      [this, source](int index) { return lineOf(*source, index); });
    // Sent last, so that listeners find the entries and the model already in agreement.
    emit changed();
}

#include "moc_activity_feed_controller.cpp"
