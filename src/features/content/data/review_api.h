#pragma once

#include "core/api/api_client.h"
#include "features/content/data/review_records.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// GET "/api/reviews/content/<id>" with "limit" = 10, "offset" only above 0, and "sort". The
// answer must be an object. A catalogue path.
QCoro::Task<ReviewPage> fetchReviews(qint64 contentId, ReviewSort sort, int offset = 0, ApiClient &client = api());

// GET "/api/reviews/content/<id>/me": the viewer's own review and votes; an answer that is not
// an object gives the empty state.
QCoro::Task<MyReviewState> fetchMyReview(qint64 contentId, ApiClient &client = api());

struct VoteResult
{
    int myVote = 0;
    qint64 score = 0;
};

struct ReplyPage
{
    bool hasMore = false;
    QList<ReviewReply> items;
    qint64 total = 0;
};

// Every write of the reviews. Writes empty the client's memory cache first; failures reach the
// caller as ApiException (a signed-out viewer gets the service's 401).
class ReviewApi
{
public:
    ReviewApi() = delete;

    // PUT "/api/reviews/content/<id>": "rating" only with an edit (null clears it), "body" only
    // when not blank (trimmed), "hasSpoilers" only when given.
    static QCoro::Task<void> putReview(qint64 contentId, std::optional<RatingEdit> rating,
                                       std::optional<QString> body, std::optional<bool> hasSpoilers,
                                       ApiClient &client = api());
    // The request body of putReview (exposed for tests).
    static Json reviewBody(const std::optional<RatingEdit> &rating, const std::optional<QString> &body,
                           std::optional<bool> hasSpoilers);
    static QCoro::Task<void> deleteReview(qint64 contentId, ApiClient &client = api());
    // 1 up, -1 down: POST {"value"}; 0: DELETE of the same path.
    static QCoro::Task<VoteResult> vote(qint64 reviewId, int value, ApiClient &client = api());
    // The first 20 replies.
    static QCoro::Task<ReplyPage> replies(qint64 reviewId, ApiClient &client = api());
    static QCoro::Task<void> reply(qint64 reviewId, QString text, ApiClient &client = api());
    // Always a POST, 0 included.
    static QCoro::Task<VoteResult> voteReply(qint64 replyId, int value, ApiClient &client = api());

    static VoteResult voteResult(const Json &answer);
    static ReplyPage replyPage(const Json &answer);
};
