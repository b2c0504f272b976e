/*
 * Turns typed review records into variant maps and lists that QML can read by field name. The key
 * strings are a contract: the state classes and the rating summary look up the same names, and a
 * misspelt one would read as an empty value rather than fail to compile. Each function builds
 * fresh values and keeps no state.
 */
#include "features/content/review_variants.h"

namespace {

template<typename T>
QVariant orNull(const std::optional<T> &value)
{
    // An absent value becomes an invalid QVariant, which keeps "no rating" distinct from a rating
    // of 0.
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

QVariantMap reviewVariant(const ReviewItem &r)
{
    return {{QStringLiteral("id"), r.id},
            {QStringLiteral("displayName"), r.displayName},
            {QStringLiteral("username"), r.username},
            {QStringLiteral("image"), orNull(r.image)},
            {QStringLiteral("dateLabel"), r.dateLabel},
            {QStringLiteral("body"), r.body},
            {QStringLiteral("rating"), orNull(r.rating)},
            {QStringLiteral("edited"), r.edited},
            {QStringLiteral("hasSpoilers"), r.hasSpoilers},
            {QStringLiteral("score"), r.score},
            {QStringLiteral("myVote"), r.myVote},
            {QStringLiteral("replyCount"), r.replyCount}};
}

QVariantList reviewVariants(const QList<ReviewItem> &reviews)
{
    QVariantList out;
    out.reserve(reviews.size());
    for (const ReviewItem &review : reviews)
        out << reviewVariant(review);
    return out;
}

QVariant summaryVariant(const std::optional<RatingSummary> &summary)
{
    // RatingsUnit::shown() answers false for this invalid value, so no summary needs no separate
    // flag.
    if (!summary)
        return {};
    // Copied into a list of variants because RatingsUnit::histogram() reads it with toList() and
    // checks its length.
    QVariantList histogram;
    for (qint64 count : summary->histogram)
        histogram << count;
    return QVariantMap{{QStringLiteral("histogram"), histogram},
                       {QStringLiteral("average"), summary->average},
                       {QStringLiteral("ratingCount"), summary->ratingCount},
                       {QStringLiteral("reviewCount"), summary->reviewCount}};
}

QVariantMap mineVariant(const MyReviewState &mine)
{
    return {{QStringLiteral("rating"), orNull(mine.rating)},
            {QStringLiteral("body"), mine.body.value_or(QString())},
            {QStringLiteral("hasSpoilers"), mine.hasSpoilers}};
}

QVariantMap replyVariant(const ReviewReply &r)
{
    return {{QStringLiteral("id"), r.id},
            {QStringLiteral("displayName"), r.displayName()},
            {QStringLiteral("image"), orNull(r.image)},
            {QStringLiteral("body"), r.body},
            {QStringLiteral("score"), r.score},
            {QStringLiteral("myVote"), r.myVote},
            {QStringLiteral("removed"), r.removed}};
}

QVariantList replyVariants(const QList<ReviewReply> &replies)
{
    QVariantList out;
    for (const ReviewReply &reply : replies)
        out << replyVariant(reply);
    return out;
}
