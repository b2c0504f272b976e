/*
 * Sends the requests for reviews, votes and replies, and reads the answers into records. Paths
 * hang either on a title's id or on a review's id, and votes on replies have a path of their own.
 * A page of reviews must be an object or FormatError is thrown, while vote and reply answers fall
 * back to empty results. Client exceptions are not caught here, so callers have to handle them.
 */
#include "features/content/data/review_api.h"

#include "core/utils/json.h"
#include "features/content/data/strict_json.h"

namespace {

constexpr int kReviewPage = 10;
// replies() asks for a single page of this size at offset 0.
constexpr int kReplyPage = 20;

QString contentReviews(qint64 contentId)
{
    return QStringLiteral("/api/reviews/content/") + QString::number(contentId);
}

QString review(qint64 reviewId)
{
    return QStringLiteral("/api/reviews/") + QString::number(reviewId);
}

// The body shared by votes on reviews and votes on replies.
Json valueBody(int value)
{
    Json body = Json::object();
    body["value"] = value;
    return body;
}

} // namespace

QCoro::Task<ReviewPage> fetchReviews(qint64 contentId, ReviewSort sort, int offset, ApiClient &client)
{
    QueryItems query{{QStringLiteral("limit"), QString::number(kReviewPage)}};
    // The offset counts reviews, not pages: after a first page of 10 the caller passes 10. A first
    // page sends no offset key.
    if (offset > 0)
        query.append({QStringLiteral("offset"), QString::number(offset)});
    query.append({QStringLiteral("sort"), wireName(sort)});
    const Json answer = co_await client.getJson(contentReviews(contentId), query);
    if (!answer.is_object())
        throw FormatError("expected an object answer for reviews");
    ReviewPage page;
    page.items = jsonRowsOf<ApiReview>(jsonAt(answer, "items"), "items");
    // The summary is read from the answer itself, beside the items, and so on each page fetched.
    page.summary = parseSummary(answer);
    // The total is read for its type only; hasMore is what tells callers whether to go on.
    strict::asInt(jsonAt(answer, "total"), "total");
    page.hasMore = jsonBool(answer, "hasMore");
    co_return page;
}

QCoro::Task<MyReviewState> fetchMyReview(qint64 contentId, ApiClient &client)
{
    const Json answer = co_await client.getJson(contentReviews(contentId) + QStringLiteral("/me"));
    co_return MyReviewState::fromJson(answer);
}

Json ReviewApi::reviewBody(const std::optional<RatingEdit> &rating, const std::optional<QString> &body,
                           std::optional<bool> hasSpoilers)
{
    Json out = Json::object();
    // Three cases: no edit leaves the key out, an edit without a value sends null, and an edit
    // with a value sends the number.
    if (rating)
        out["rating"] = rating->value ? Json(*rating->value) : Json(nullptr);
    // Blank text leaves the key out instead of sending an empty string.
    if (body && !body->trimmed().isEmpty())
        out["body"] = body->trimmed().toStdString();
    // This tests whether the flag was given, not its value, so an explicit false is sent too.
    if (hasSpoilers)
        out["hasSpoilers"] = *hasSpoilers;
    return out;
}

QCoro::Task<void> ReviewApi::putReview(qint64 contentId, std::optional<RatingEdit> rating,
                                       std::optional<QString> body, std::optional<bool> hasSpoilers,
                                       ApiClient &client)
{
    co_await client.putJson(contentReviews(contentId), reviewBody(rating, body, hasSpoilers));
}

QCoro::Task<void> ReviewApi::deleteReview(qint64 contentId, ApiClient &client)
{
    co_await client.deleteJson(contentReviews(contentId));
}

QCoro::Task<VoteResult> ReviewApi::vote(qint64 reviewId, int value, ApiClient &client)
{
    const QString path = review(reviewId) + QStringLiteral("/vote");
    // The answer to the DELETE goes through the same reader as that of the POST, so callers get
    // the resulting vote and score either way.
    if (value == 0)
        co_return voteResult(co_await client.deleteJson(path));
    co_return voteResult(co_await client.postJson(path, valueBody(value)));
}

QCoro::Task<ReplyPage> ReviewApi::replies(qint64 reviewId, ApiClient &client)
{
    const QueryItems query{{QStringLiteral("limit"), QString::number(kReplyPage)},
                           {QStringLiteral("offset"), QStringLiteral("0")}};
    const Json answer = co_await client.getJson(review(reviewId) + QStringLiteral("/replies"), query);
    co_return replyPage(answer);
}

QCoro::Task<void> ReviewApi::reply(qint64 reviewId, QString text, ApiClient &client)
{
    Json body = Json::object();
    // Unlike in reviewBody, the key is sent even when the trimmed text is empty.
    body["body"] = text.trimmed().toStdString();
    co_await client.postJson(review(reviewId) + QStringLiteral("/replies"), body);
}

QCoro::Task<VoteResult> ReviewApi::voteReply(qint64 replyId, int value, ApiClient &client)
{
    const Json answer = co_await client.postJson(QStringLiteral("/api/reviews/replies/") + QString::number(replyId)
                                                     + QStringLiteral("/vote"),
                                                 valueBody(value));
    co_return voteResult(answer);
}

VoteResult ReviewApi::voteResult(const Json &answer)
{
    // An answer that is not an object gives a vote and a score of 0, which callers cannot tell
    // from real zeros.
    if (!answer.is_object())
        return {};
    return {int(strict::asInt(jsonAt(answer, "myVote"), "myVote").value_or(0)),
            strict::asInt(jsonAt(answer, "score"), "score").value_or(0)};
}

ReplyPage ReviewApi::replyPage(const Json &answer)
{
    ReplyPage page;
    if (!answer.is_object())
        return page;
    // Entries that are not objects are skipped here, so one stray element does not cost the whole
    // page.
    for (const Json &entry : jsonListOf(jsonAt(answer, "items"), "items"))
        if (entry.is_object())
            page.items.append(ReviewReply::fromJson(entry));
    // Must follow the loop: without a total, the count of kept replies stands in. Three entries
    // with one stray give 2.
    page.total = strict::asInt(jsonAt(answer, "total"), "total").value_or(page.items.size());
    page.hasMore = jsonBool(answer, "hasMore");
    return page;
}
