#pragma once

#include "features/content/data/review_records.h"

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The review records as the reviews views read them.
//   review: {id, displayName, username, image, dateLabel, body, rating, edited, hasSpoilers,
//            score, myVote, replyCount} (image and rating null when absent)
//   summary: {histogram, average, ratingCount, reviewCount}, or null
//   mine: {rating (null or 1..10), body (text), hasSpoilers}
//   reply: {id, displayName, image, body, score, myVote, removed}
QVariantMap reviewVariant(const ReviewItem &review);
QVariantList reviewVariants(const QList<ReviewItem> &reviews);
QVariant summaryVariant(const std::optional<RatingSummary> &summary);
QVariantMap mineVariant(const MyReviewState &mine);
QVariantMap replyVariant(const ReviewReply &reply);
QVariantList replyVariants(const QList<ReviewReply> &replies);
