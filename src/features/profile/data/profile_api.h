#pragma once

#include "core/api/api_client.h"
#include "core/catalogue/api_content.h"
#include "core/catalogue/list_records.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// Every value of these records must be of its JSON kind or null: texts are texts, counts JSON
// numbers (made whole toward zero), flags booleans, lists arrays. A value of another kind fails
// the whole record with FormatError.

// The owner of a public profile.
struct ApiProfileUser
{
    QString id; // what the social calls take
    QString name;
    QString username;
    std::optional<QString> displayUsername; // the handle as its owner typed it
    std::optional<QString> image;
    std::optional<QString> createdAt; // ISO-8601
    bool premium = false;

    static ApiProfileUser fromJson(const Json &object);

    // "@" and the displayed username when there is one (even an empty one), else the username.
    QString handle() const;
    // "Joined Mar 2024", in UTC when the time carries a zone; none without a parsable time.
    std::optional<QString> joinedLabel() const;

    friend bool operator==(const ApiProfileUser &, const ApiProfileUser &) = default;
};

struct ApiProfile
{
    ApiProfileUser user;
    QList<ApiList> lists; // entries that are not objects skipped
};

struct ApiProfileStats
{
    qint64 watched = 0;
    qint64 watchedThisYear = 0;
    qint64 watchlist = 0;
    qint64 liked = 0;
    qint64 publicLists = 0;
    qint64 upvotes = 0;
    qint64 saved = 0;
    QList<ApiContent> recentlyWatched; // in the service's order

    static ApiProfileStats fromJson(const Json &object);
};

struct ApiUserReview
{
    qint64 id = 0;
    qint64 contentId = 0;
    QString body;
    qint64 score = 0; // the review's vote score
    std::optional<double> rating; // out of 10
    std::optional<QString> createdAt;
    // From the nested "content" object; all none when it is not an object.
    std::optional<QString> title;
    std::optional<QString> posterUrl;
    std::optional<QString> typeLabel; // "Movie", "TV Show", "Anime", "Asian"

    static ApiUserReview fromJson(const Json &object);

    // "Mar 7, 2024", the UTC date when the time carries a zone; none without a parsable time.
    std::optional<QString> dateLabel() const;
};

// Handles and user ids go into paths as one encoded segment; one that cannot be a segment sends
// nothing.
namespace ProfileApi {

// GET "/api/profile/<handle>". A reply without a "user" object fails with "User not found"
// (404); the client's failures and a record that does not read pass through.
QCoro::Task<ApiProfile> profile(QString handle, ApiClient &client = api());
// GET "/api/profile/<handle>/stats"; none for anything but an object that reads. Never fails.
QCoro::Task<std::optional<ApiProfileStats>> stats(QString handle, ApiClient &client = api());
// GET "/api/reviews/user/<handle>?limit=5": the objects of "items". Empty on any failure.
QCoro::Task<QList<ApiUserReview>> reviews(QString handle, ApiClient &client = api());

} // namespace ProfileApi

namespace SocialApi {

// Whether the signed-in viewer follows the user: "following", else "isFollowing"; false for
// anything else and on any failure.
QCoro::Task<bool> following(QString userId, ApiClient &client = api());
// POST and DELETE "/api/social/follow/<userId>": the client's result unchanged, so completing
// means the change took effect and a failure means it did not.
QCoro::Task<Json> follow(QString userId, ApiClient &client = api());
QCoro::Task<Json> unfollow(QString userId, ApiClient &client = api());

} // namespace SocialApi
