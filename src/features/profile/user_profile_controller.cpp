/*
 * Runs a profile page through three coroutines: start() leads to load(), toggleFollow() to
 * changeFollow(), and an interaction event to onInteraction(), which adjusts m_counters or calls
 * reloadStats(). They write their results to shared members and emit changed(), the notify signal
 * of the properties, so QML reads the getters again; the list getters build their rows from those
 * members on each call. Each coroutine keeps a QPointer to the controller and tests it after
 * waiting, before it touches a member. isSelf() decides whether local counts are added, and it
 * stays false until the profile has loaded.
 */
#include "features/profile/user_profile_controller.h"

#include "core/api/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/interaction_events.h"
#include "core/session/interactions_store.h"
#include "core/widgets/app_snack_bar.h"
#include "features/collection/list_item.h"
#include "features/profile/profile_sections.h"

namespace {

std::optional<ProfileServices> &replaced()
{
    // Built on first use, so replace() works however early it is called.
    static std::optional<ProfileServices> services;
    return services;
}

QCoro::Task<bool> notFollowing()
{
    // Gives the signed-out case in load() a task of the same type as the real request, without
    // sending one.
    co_return false;
}

QString textOr(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

} // namespace

ProfileServices ProfileServices::current()
{
    // Looked up on each call, but a controller copies the result when it is built, so a
    // replacement reaches only controllers made after it.
    if (replaced())
        return *replaced();
    return {&api(), &AuthService::instance(), &InteractionsStore::instance(), &InteractionEvents::instance()};
}

void ProfileServices::replace(std::optional<ProfileServices> services)
{
    replaced() = std::move(services);
}

UserProfileController::UserProfileController(QObject *parent)
    : UserProfileController(ProfileServices::current(), parent)
{
}

UserProfileController::UserProfileController(ProfileServices services, QObject *parent)
    : QObject(parent), m_services(services)
{
    // The service pointers are used here without a null check and are not owned: each must be set
    // and outlive the controller.
    connect(m_services.events, &InteractionEvents::changed, this, &UserProfileController::onInteraction);
    // Whether the page is the viewer's own follows the session.
    connect(m_services.auth, &AuthService::changed, this, &UserProfileController::changed);
}

UserProfileController::~UserProfileController() = default;

void UserProfileController::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit changed();
}

void UserProfileController::start()
{
    // An empty handle returns before m_started is set, so a call made too early does not use up
    // the one load.
    if (m_started || m_handle.isEmpty())
        return;
    m_started = true;
    load();
}

QCoro::Task<void> UserProfileController::load()
{
    QPointer<UserProfileController> self(this);
    ApiClient &client = *m_services.client;
    // Copied because QML can write the handle property during the first wait; the later requests
    // must ask for the same member as the first.
    const QString handle = m_handle;
    try {
        auto task = ProfileApi::profile(handle, client);
        ApiProfile profile = co_await std::move(task);
        if (!self)
            co_return;
        // Published before the second round of requests, so the name, image and lists can show
        // while the counters are still on their way.
        m_profile = std::move(profile);
        emit changed();
    } catch (...) {
        if (!self)
            co_return;
        // m_started stays set after a failure, so another start() does not load again.
        m_failed = true;
        emit changed();
        co_return;
    }
    // The three go out together; none of them fails.
    auto stats = ProfileApi::stats(handle, client);
    // A QCoro task starts running when it is called, so all three are under way before the first
    // is awaited, and the total wait is about that of the slowest.
    auto reviews = ProfileApi::reviews(handle, client);
    // The relationship needs the user id from the loaded profile, which is why it cannot go out
    // with the first request.
    auto relationship = m_services.auth->isSignedIn() ? SocialApi::following(m_profile->user.id, client) : notFollowing();
    std::optional<ApiProfileStats> gotStats = co_await std::move(stats);
    QList<ApiUserReview> gotReviews = co_await std::move(reviews);
    const bool gotFollowing = co_await std::move(relationship);
    if (!self)
        co_return;
    // Stored only after all three answers are in, so one changed() shows them together.
    m_stats = std::move(gotStats);
    m_reviews = std::move(gotReviews);
    m_following = gotFollowing;
    emit changed();
}

void UserProfileController::onInteraction()
{
    // The counters hold the viewer's own marks, which say nothing about another member's numbers.
    if (!isSelf())
        return;
    // An unsettled change moves the local count at once; a settled one, or none, asks the server
    // again. With 41 watched on the server, a new mark shows 41 + 1 = 42; after the re-read the
    // server says 42, settle() takes the 1 back, and the counter still shows 42.
    const std::optional<InteractionChange> &last = m_services.events->last();
    if (!last || last->settled) {
        reloadStats();
        return;
    }
    m_counters.apply(*last);
    emit changed();
}

QCoro::Task<void> UserProfileController::reloadStats()
{
    QPointer<UserProfileController> self(this);
    // Taken before the request goes out: a mark made during the read is then missing from the
    // snapshot, and its delta survives settle().
    const OwnCounters::Snapshot snapshot = m_counters.beginRead(m_services.interactions->writesInFlight());
    auto task = ProfileApi::stats(m_handle, *m_services.client);
    std::optional<ApiProfileStats> stats = co_await std::move(task);
    // The self test must come first, since m_counters is a member. An answer overtaken by a newer
    // read, or an empty one, leaves both the old stats and the deltas as they are.
    if (!self || !m_counters.isCurrent(snapshot) || !stats)
        co_return;
    // The new stats and the settled deltas belong together: a changed() between them would show
    // the same marks counted twice.
    m_stats = std::move(stats);
    m_counters.settle(snapshot);
    emit changed();
}

void UserProfileController::toggleFollow()
{
    // changeFollow() reads m_profile without a test, so this check is its precondition. The busy
    // flag keeps a second request from overlapping the first.
    if (!m_profile || m_followBusy)
        return;
    if (!m_services.auth->isSignedIn()) {
        tell(QStringLiteral("Sign in first"), QStringLiteral("Following someone needs an account."), false);
        return;
    }
    changeFollow(!m_following);
}

QCoro::Task<void> UserProfileController::changeFollow(bool target)
{
    QPointer<UserProfileController> self(this);
    // Shown before the service answers; a failure below takes it back.
    m_following = target;
    m_followBusy = true;
    emit changed();
    const QString userId = m_profile->user.id;
    bool failed = false;
    try {
        auto task = target ? SocialApi::follow(userId, *m_services.client) : SocialApi::unfollow(userId, *m_services.client);
        co_await std::move(task);
    } catch (...) {
        failed = true;
    }
    // Tested once for success and failure alike, which is why the catch block only records the
    // failure.
    if (!self)
        co_return;
    if (failed) {
        // toggleFollow() passes the opposite of the shown state, so !target is the state before
        // the tap.
        m_following = !target;
        tell(QStringLiteral("That didn't work"), QStringLiteral("Check your connection and try again."), true);
    }
    m_followBusy = false;
    emit changed();
}

void UserProfileController::tell(const QString &title, const QString &detail, bool error)
{
    // m_view becomes null when its item is destroyed; the message is then dropped.
    if (!m_view)
        return;
    AppSnackMessage message;
    message.title = title;
    message.detail = detail;
    message.kind = error ? AppSnackKind::Error : AppSnackKind::Info;
    showAppSnackBar(m_view, std::move(message));
}

bool UserProfileController::isSelf() const
{
    const std::optional<AuthUser> &user = m_services.auth->user();
    // An empty id never counts as a match, so a user without an id is not taken for the owner of a
    // profile that lacks one too.
    return m_profile && user && !user->id.isEmpty() && user->id == m_profile->user.id;
}

QString UserProfileController::displayName() const
{
    return m_profile ? m_profile->user.name : m_openerName;
}

QString UserProfileController::image() const
{
    // The opener's avatar also serves a loaded profile that has no image, unlike displayName(),
    // which drops the opener's name once the profile is there.
    if (m_profile && m_profile->user.image)
        return *m_profile->user.image;
    return m_openerAvatar;
}

QString UserProfileController::handleLabel() const
{
    return m_profile ? m_profile->user.handle() : QString();
}

QString UserProfileController::joinedLabel() const
{
    return m_profile ? textOr(m_profile->user.joinedLabel()) : QString();
}

QVariantList UserProfileController::statCells() const
{
    if (!m_stats)
        return {};
    const bool own = isSelf();
    // Local deltas are added on the viewer's own profile only; elsewhere the server's number
    // passes unchanged.
    const auto withDelta = [&](qint64 server, Interaction kind) {
        return own ? OwnCounters::shown(server, m_counters.delta(kind)) : server;
    };
    const ApiProfileStats &s = *m_stats;
    // THIS YEAR adds the number of watched ids instead of a delta. The last three cells have no
    // local count and change only with a new read.
    const QList<QPair<QString, qint64>> cells = {
        {QStringLiteral("WATCHED"), withDelta(s.watched, Interaction::watched)},
        {QStringLiteral("THIS YEAR"), own ? OwnCounters::shown(s.watchedThisYear, m_counters.watchedIdCount())
                                          : s.watchedThisYear},
        {QStringLiteral("WATCHLIST"), withDelta(s.watchlist, Interaction::watchlist)},
        {QStringLiteral("LIKED"), withDelta(s.liked, Interaction::liked)},
        {QStringLiteral("LISTS"), s.publicLists},
        {QStringLiteral("UPVOTES"), s.upvotes},
        {QStringLiteral("SAVED"), s.saved},
    };
    QVariantList out;
    for (const auto &[label, value] : cells)
        out.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), QString::number(value)}});
    return out;
}

QVariantList UserProfileController::recentlyWatched() const
{
    QVariantList out;
    if (!m_stats)
        return out;
    // Ids go out as double, the number type of JavaScript, which holds whole numbers exactly up to
    // 2^53.
    for (const ApiContent &c : m_stats->recentlyWatched)
        out.append(QVariantMap{{QStringLiteral("contentId"), double(c.contentId)},
                               {QStringLiteral("title"), c.title},
                               {QStringLiteral("poster"), c.posterUrl},
                               {QStringLiteral("contentType"), c.contentType}});
    return out;
}

QVariantList UserProfileController::reviews() const
{
    QVariantList out;
    // Ratings are halved to fit five stars: 8 becomes 4, four full and one outline. A missing
    // rating draws five outlines just as 0 does, so hasRating tells them apart. A score of zero or
    // less becomes empty text.
    for (const ApiUserReview &r : m_reviews)
        out.append(QVariantMap{{QStringLiteral("contentId"), double(r.contentId)},
                               {QStringLiteral("title"), r.title.value_or(QStringLiteral("Untitled"))},
                               {QStringLiteral("typeLabel"), textOr(r.typeLabel)},
                               {QStringLiteral("posterUrl"), textOr(r.posterUrl)},
                               {QStringLiteral("hasRating"), r.rating.has_value()},
                               {QStringLiteral("stars"), starStates(r.rating.value_or(0) / 2)},
                               {QStringLiteral("body"), r.body},
                               {QStringLiteral("score"), r.score > 0 ? QString::number(r.score) : QString()},
                               {QStringLiteral("dateLabel"), textOr(r.dateLabel())}});
    return out;
}

QVariantList UserProfileController::lists() const
{
    QVariantList out;
    if (!m_profile)
        return out;
    for (const ApiList &l : m_profile->lists)
        out.append(ListItem::fromProfile(l).toVariant());
    return out;
}

QString UserProfileController::listsTitle() const
{
    // Until the profile loads, the title is built from the opener's bare handle, so the "@" is
    // added here.
    return m_profile ? m_profile->user.handle() : QLatin1Char('@') + m_handle;
}

#include "moc_user_profile_controller.cpp"
