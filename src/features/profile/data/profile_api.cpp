/*
 * Fetches public profiles, their figures and reviews, and reads or changes the follow state,
 * turning the profile replies into plain records. Each call first makes one path segment of the
 * handle or id and sends nothing without one; then it awaits the client. Failures split the calls
 * in two: profile, follow and unfollow throw, so the caller learns of them, while stats, reviews
 * and following catch what the request or the reading throws and answer with none, an empty list
 * or false.
 */
#include "features/profile/data/profile_api.h"

#include "core/api/api_exception.h"
#include "core/utils/format.h"
#include "core/utils/json.h"
#include "core/utils/url.h"

namespace {

constexpr int kReviewLimit = 5;

qint64 count(const Json &object, const char *key)
{
    // When jsonWhole finds no value the count is 0, so a record cannot tell a missing figure from
    // a true zero.
    return jsonWhole(object, key).value_or(0);
}

ApiException userNotFound()
{
    // Made here and not by the service: callers see the same 404 for a handle or id that cannot be
    // sent and for a reply without a user.
    return ApiException(QStringLiteral("User not found"), 404);
}

std::optional<QString> typeLabelOf(const std::optional<QString> &type)
{
    if (!type)
        return std::nullopt;
    if (*type == QLatin1String("MOVIE"))
        return QStringLiteral("Movie");
    if (*type == QLatin1String("SERIES"))
        return QStringLiteral("TV Show");
    if (*type == QLatin1String("ANIME"))
        return QStringLiteral("Anime");
    if (*type == QLatin1String("ASIAN"))
        return QStringLiteral("Asian");
    // An unknown type gets no label rather than its raw text. The match is exact, so "movie" ends
    // here too.
    return std::nullopt;
}

} // namespace

ApiProfileUser ApiProfileUser::fromJson(const Json &object)
{
    ApiProfileUser u;
    u.id = jsonText(object, "id");
    u.name = jsonText(object, "name");
    u.username = jsonText(object, "username");
    u.displayUsername = jsonOptionalText(object, "displayUsername");
    u.image = jsonOptionalText(object, "image");
    u.createdAt = jsonOptionalText(object, "createdAt");
    u.premium = jsonBool(object, "premium");
    return u;
}

QString ApiProfileUser::handle() const
{
    return QLatin1Char('@') + displayUsername.value_or(username);
}

std::optional<QString> ApiProfileUser::joinedLabel() const
{
    if (!createdAt)
        return std::nullopt;
    const std::optional<QString> month = shortMonthYearLabel(*createdAt);
    if (!month)
        return std::nullopt;
    return QStringLiteral("Joined ") + *month;
}

ApiProfileStats ApiProfileStats::fromJson(const Json &object)
{
    ApiProfileStats s;
    s.watched = count(object, "watched");
    s.watchedThisYear = count(object, "watchedThisYear");
    s.watchlist = count(object, "watchlist");
    s.liked = count(object, "liked");
    s.publicLists = count(object, "publicLists");
    s.upvotes = count(object, "upvotes");
    s.saved = count(object, "saved");
    jsonOptionalText(object, "memberSince"); // checked for its kind, not shown
    s.recentlyWatched = jsonObjectRowsOf<ApiContent>(jsonAt(object, "recentlyWatched"), "recentlyWatched");
    return s;
}

ApiUserReview ApiUserReview::fromJson(const Json &object)
{
    ApiUserReview r;
    r.id = count(object, "id");
    r.contentId = count(object, "contentId");
    r.body = jsonText(object, "body");
    r.score = count(object, "score");
    r.rating = jsonReal(object, "rating");
    r.createdAt = jsonOptionalText(object, "createdAt");
    jsonBool(object, "hasSpoilers"); // checked for its kind, not shown
    const Json &content = jsonAt(object, "content");
    // Content of another kind is let through and leaves the three fields none; inside an object,
    // though, a title of the wrong kind still fails the whole review.
    if (content.is_object()) {
        r.title = jsonOptionalText(content, "title");
        r.posterUrl = jsonOptionalText(content, "poster");
        r.typeLabel = typeLabelOf(jsonOptionalText(content, "content_type"));
    }
    return r;
}

std::optional<QString> ApiUserReview::dateLabel() const
{
    return createdAt ? shortDateLabel(*createdAt) : std::nullopt;
}

namespace ProfileApi {

// The handle is taken by value so that the coroutine's frame owns it across co_await; the client
// is only a reference and has to outlive the call.
QCoro::Task<ApiProfile> profile(QString handle, ApiClient &client)
{
    const std::optional<QString> segment = pathSegment(handle);
    if (!segment)
        throw userNotFound();
    auto task = client.getJson(QStringLiteral("/api/profile/") + *segment);
    const Json answer = co_await std::move(task);
    const Json &user = jsonAt(answer, "user");
    if (!user.is_object())
        throw userNotFound();
    ApiProfile p;
    p.user = ApiProfileUser::fromJson(user);
    p.lists = jsonObjectRowsOf<ApiList>(jsonAt(answer, "lists"), "lists");
    co_return p;
}

QCoro::Task<std::optional<ApiProfileStats>> stats(QString handle, ApiClient &client)
{
    const std::optional<QString> segment = pathSegment(handle);
    if (!segment)
        co_return std::nullopt;
    try {
        auto task = client.getJson(QStringLiteral("/api/profile/") + *segment + QStringLiteral("/stats"));
        const Json answer = co_await std::move(task);
        if (!answer.is_object())
            co_return std::nullopt;
        // Read inside the try, so a figure of the wrong kind gives none for the whole record, not
        // a partly filled one.
        co_return ApiProfileStats::fromJson(answer);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<QList<ApiUserReview>> reviews(QString handle, ApiClient &client)
{
    const std::optional<QString> segment = pathSegment(handle);
    if (!segment)
        co_return QList<ApiUserReview>();
    try {
        QueryItems query{{QStringLiteral("limit"), QString::number(kReviewLimit)}};
        auto task = client.getJson(QStringLiteral("/api/reviews/user/") + *segment, std::move(query));
        const Json answer = co_await std::move(task);
        if (!answer.is_object())
            co_return QList<ApiUserReview>();
        // An exception while the rows are read ends in the catch below, so the list comes back
        // empty and not cut short.
        co_return jsonObjectRowsOf<ApiUserReview>(jsonAt(answer, "items"), "items");
    } catch (...) {
        co_return QList<ApiUserReview>();
    }
}

} // namespace ProfileApi

namespace SocialApi {

QCoro::Task<bool> following(QString userId, ApiClient &client)
{
    const std::optional<QString> segment = pathSegment(userId);
    if (!segment)
        co_return false;
    try {
        auto task = client.getJson(QStringLiteral("/api/social/relationship/") + *segment);
        const Json answer = co_await std::move(task);
        if (!answer.is_object())
            co_return false;
        // A "following" that is present decides alone, even when false: with false there and true
        // in "isFollowing" the answer is false.
        if (!jsonAt(answer, "following").is_null())
            co_return jsonBool(answer, "following");
        co_return jsonBool(answer, "isFollowing");
    } catch (...) {
        // So false covers both "not following" and "could not find out".
        co_return false;
    }
}

QCoro::Task<Json> follow(QString userId, ApiClient &client)
{
    const std::optional<QString> segment = pathSegment(userId);
    if (!segment)
        throw userNotFound();
    auto task = client.postJson(QStringLiteral("/api/social/follow/") + *segment);
    co_return co_await std::move(task);
}

QCoro::Task<Json> unfollow(QString userId, ApiClient &client)
{
    const std::optional<QString> segment = pathSegment(userId);
    if (!segment)
        throw userNotFound();
    // Same path as follow; only the HTTP method tells the two apart, so a change to the path
    // belongs in both.
    auto task = client.deleteJson(QStringLiteral("/api/social/follow/") + *segment);
    co_return co_await std::move(task);
}

} // namespace SocialApi
