#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// Ratings on the wire are 1 to 10, one unit per half star.

// One review as read (strictly, like the detail).
struct ApiReview
{
    qint64 id = 0;
    QString name;     // "name", else "displayUsername", else "username"
    QString username; // "username", else "displayUsername"
    QString body;
    std::optional<double> rating;
    qint64 score = 0;
    qint64 replyCount = 0;
    bool hasSpoilers = false;
    std::optional<QString> image;
    std::optional<QString> createdAt;
    std::optional<QString> editedAt;

    static ApiReview fromJson(const Json &object);
};

struct RatingSummary
{
    QList<qint64> histogram; // per rating value 1 to 10, never empty
    double average = 0;      // in stars
    qint64 ratingCount = 0;
    qint64 reviewCount = 0;
};

struct ReviewPage
{
    QList<ApiReview> items;
    std::optional<RatingSummary> summary;
    bool hasMore = false;
};

// The model of one review card.
struct ReviewItem
{
    qint64 id = 0;
    QString displayName;
    QString username;
    std::optional<QString> image;
    QString dateLabel; // "Mar 5, 2024", empty without a parsable time
    QString body;
    std::optional<qint64> rating; // rounded, halves away from zero
    bool edited = false;
    bool hasSpoilers = false;
    qint64 score = 0;
    int myVote = 0;
    qint64 replyCount = 0;
};

// The signed-in viewer's own review and votes on one title.
struct MyReviewState
{
    std::optional<qint64> rating;
    std::optional<QString> body;
    bool hasSpoilers = false;
    QMap<qint64, qint64> myVotes; // review id -> vote

    static const MyReviewState &empty();
    // Not an object gives the empty state.
    static MyReviewState fromJson(const Json &answer);
};

struct ReviewReply
{
    qint64 id = 0;
    QString body;
    QString name; // "displayUsername", else "name", else "username"
    std::optional<QString> image;
    qint64 score = 0;
    int myVote = 0;
    bool removed = false;

    static ReviewReply fromJson(const Json &object);
    // "[deleted]" when removed; the trimmed name; "Someone" when that is blank.
    QString displayName() const;
};

// The rating part of a review edit: a value sets it, none clears it (sent as null).
struct RatingEdit
{
    std::optional<int> value;

    static const RatingEdit &cleared();
};

enum class ReviewSort { top, newest };
QString wireName(ReviewSort sort); // "top", "new"

// The card of a review: the author's user name and the viewer's vote on it are the caller's.
ReviewItem reviewFromApi(const ApiReview &review, const QString &username, int myVote);

// The summary of a page answer: under "summary", else "aggregate", else the answer itself;
// none without a non-empty histogram. A summary without a count of reviews takes the answer's.
std::optional<RatingSummary> parseSummary(const Json &answer);
