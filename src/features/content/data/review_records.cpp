/*
 * Turns JSON answers about reviews into plain records and shapes them for display. The fromJson
 * readers take their numbers through the strict readers, so a number of the wrong JSON kind throws
 * out of the reader and the caller gets no half-filled record. reviewFromApi then joins an
 * ApiReview with the user name and vote its caller supplies to make a card, while parseSummary
 * reads the histogram, average and counts from a page answer. Nothing is kept between calls except
 * two shared constant empty values.
 */
#include "features/content/data/review_records.h"

#include "core/utils/decimal.h"
#include "core/utils/format.h"
#include "core/utils/json.h"
#include "features/content/data/strict_json.h"

#include <cmath>

namespace {

// JSON object keys are text, so a review id used as a key has to be parsed back to a number. A key
// that does not parse gives none, which lets the caller skip that entry.
std::optional<qint64> wholeKey(const QString &key)
{
    return parseDecimal<qint64>(key, DecimalSign::MinusOnly);
}

} // namespace

ApiReview ApiReview::fromJson(const Json &o)
{
    ApiReview r;
    // An absent or null id becomes 0, so 0 cannot be told apart from a missing id afterwards.
    r.id = strict::asInt(jsonAt(o, "id"), "id").value_or(0);
    r.name = jsonTextOf(jsonFirstPresent(o, {"name", "displayUsername", "username"}), "name").value_or(QString());
    r.username = jsonTextOf(jsonFirstPresent(o, {"username", "displayUsername"}), "username").value_or(QString());
    r.body = jsonText(o, "body");
    // Kept optional, unlike the counts below, so that a review without a rating stays distinct
    // from one rated 0.
    r.rating = strict::asDouble(jsonAt(o, "rating"), "rating");
    r.score = strict::asInt(jsonAt(o, "score"), "score").value_or(0);
    r.replyCount = strict::asInt(jsonAt(o, "replyCount"), "replyCount").value_or(0);
    r.hasSpoilers = jsonBool(o, "hasSpoilers");
    r.image = jsonOptionalText(o, "image");
    r.createdAt = jsonOptionalText(o, "createdAt");
    r.editedAt = jsonOptionalText(o, "editedAt");
    strict::asInt(jsonAt(o, "myVote"), "myVote"); // typed; the viewer's votes come from "/me"
    return r;
}

// One constant built on the first call. The reference stays valid for the life of the program, so
// callers may hold it.
const MyReviewState &MyReviewState::empty()
{
    static const MyReviewState state;
    return state;
}

MyReviewState MyReviewState::fromJson(const Json &answer)
{
    if (!answer.is_object())
        return empty();
    MyReviewState s;
    const Json &review = jsonAt(answer, "review");
    // A viewer without a review leaves rating and body unset, and the votes below are still read.
    if (review.is_object()) {
        s.rating = strict::asInt(jsonAt(review, "rating"), "rating");
        s.body = jsonOptionalText(review, "body");
        s.hasSpoilers = jsonBool(review, "hasSpoilers");
    }
    const Json &votes = jsonObjectOf(jsonAt(answer, "myVotes"), "myVotes");
    for (auto it = votes.begin(); it != votes.end(); ++it) {
        const auto id = wholeKey(QString::fromStdString(it.key()));
        // The vote is read before the key is tested, so a vote of the wrong kind throws even under
        // a key that would be skipped. A null vote is stored as 0.
        const qint64 vote = strict::asInt(it.value(), "myVotes").value_or(0);
        if (id)
            s.myVotes.insert(*id, vote);
    }
    // The reported ids are read but not kept: the state has no field for them.
    jsonListOf(jsonAt(answer, "reportedReviewIds"), "reportedReviewIds");
    return s;
}

ReviewReply ReviewReply::fromJson(const Json &o)
{
    ReviewReply r;
    r.id = strict::asInt(jsonAt(o, "id"), "id").value_or(0);
    r.body = jsonText(o, "body");
    r.name = jsonTextOf(jsonFirstPresent(o, {"displayUsername", "name", "username"}), "name").value_or(QString());
    r.image = jsonOptionalText(o, "image");
    r.score = strict::asInt(jsonAt(o, "score"), "score").value_or(0);
    r.myVote = int(strict::asInt(jsonAt(o, "myVote"), "myVote").value_or(0));
    r.removed = jsonBool(o, "removed");
    // This value and the two below are read and dropped. A parentId that is not a number still
    // makes the whole reply fail.
    strict::asInt(jsonAt(o, "parentId"), "parentId");
    jsonTextOf(jsonFirstPresent(o, {"username", "displayUsername"}), "username");
    jsonOptionalText(o, "createdAt");
    return r;
}

QString ReviewReply::displayName() const
{
    if (removed)
        return QStringLiteral("[deleted]");
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Someone") : trimmed;
}

const RatingEdit &RatingEdit::cleared()
{
    static const RatingEdit edit;
    return edit;
}

// Whatever is not top goes out as "new", so a sort added to the enum needs its own case here.
QString wireName(ReviewSort sort)
{
    return sort == ReviewSort::top ? QStringLiteral("top") : QStringLiteral("new");
}

ReviewItem reviewFromApi(const ApiReview &review, const QString &username, int myVote)
{
    ReviewItem item;
    item.id = review.id;
    item.displayName = review.name;
    item.username = username;
    item.image = review.image;
    if (review.createdAt)
        item.dateLabel = shortDateLabel(*review.createdAt).value_or(QString());
    item.body = review.body;
    // The finite test must come first: converting NaN or an infinity to qint64 is undefined. A
    // rating of 7.5 becomes 8.
    if (review.rating && std::isfinite(*review.rating))
        item.rating = qint64(std::round(*review.rating));
    item.edited = review.editedAt.has_value();
    item.hasSpoilers = review.hasSpoilers;
    item.score = review.score;
    item.myVote = myVote;
    item.replyCount = review.replyCount;
    return item;
}

std::optional<RatingSummary> parseSummary(const Json &answer)
{
    // A "summary" or "aggregate" that is present but not an object throws below; it does not fall
    // back to the answer.
    const Json &found = jsonFirstPresent(answer, {"summary", "aggregate"});
    const Json &source = found.is_null() ? answer : found;
    if (!source.is_object())
        throw FormatError("expected an object for the rating summary");
    const Json &histogram = jsonFirstPresent(source, {"histogram", "distribution", "buckets"});
    // Leaves before the average and counts are read, so without a histogram a wrong kind in those
    // fields does not throw. It also keeps the record's rule that the histogram is never empty.
    if (!histogram.is_array() || histogram.empty())
        return std::nullopt;
    RatingSummary s;
    // A null bucket is stored as 0 instead of being skipped, because a count's position tells
    // which rating it belongs to.
    for (const Json &count : histogram)
        s.histogram.append(strict::asInt(count, "histogram").value_or(0));
    s.average = strict::asDouble(jsonFirstPresent(source, {"avgStars", "average", "mean_rating", "mean"}), "average").value_or(0);
    s.ratingCount = strict::asInt(jsonFirstPresent(source, {"ratingCount", "ratings"}), "ratingCount").value_or(0);
    // The aggregate shape carries no count of its own: the number of reviews is then the page's.
    const Json &counted = jsonFirstPresent(source, {"reviewCount", "total", "count"});
    const Json &count = counted.is_null() ? jsonFirstPresent(answer, {"reviewCount", "total", "count"}) : counted;
    s.reviewCount = strict::asInt(count, "reviewCount").value_or(0);
    return s;
}
