/*
 * Holds what one review card shows beyond the review record itself: vote, score, spoiler gate,
 * thread state and reply count. setReview either refreshes these for the same review or starts
 * them afresh for another. A vote is applied at once, then confirmed, corrected or rolled back
 * when the request ends. Separate signals for the review, the vote and the card limit which
 * bindings are evaluated again.
 */
#include "features/content/review_card_state.h"

#include "core/widgets/app_snack_bar.h"
#include "features/content/data/review_api.h"

ReviewCardState::ReviewCardState(QObject *parent) : QObject(parent) {}

qint64 ReviewCardState::id() const
{
    return m_review.value(QStringLiteral("id")).toLongLong();
}

void ReviewCardState::setReview(const QVariantMap &review)
{
    // Must be worked out before m_review is overwritten, since id() reads the stored map.
    const bool sameReview = m_reviewSet && review.value(QStringLiteral("id")).toLongLong() == id();
    const int vote = review.value(QStringLiteral("myVote")).toInt();
    const qint64 score = review.value(QStringLiteral("score")).toLongLong();
    m_review = review;
    m_reviewSet = true;
    if (sameReview) {
        // During a vote request the incoming numbers are passed over, because they could undo the
        // vote already on show.
        if (!m_voting && (vote != m_vote || score != m_score)) {
            m_vote = vote;
            m_score = score;
            emit voteChanged();
        }
    } else {
        m_vote = vote;
        m_score = score;
        m_voting = false;
        m_revealed = false;
        m_threadOpen = false;
        // Drops the count of the previous review's thread, so the label falls back to the new
        // record's replyCount.
        m_reportedCount.reset();
        emit voteChanged();
        emit cardChanged();
    }
    emit reviewChanged();
}

void ReviewCardState::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit reviewChanged();
}

void ReviewCardState::setRevealed(bool revealed)
{
    if (revealed == m_revealed)
        return;
    m_revealed = revealed;
    emit cardChanged();
}

void ReviewCardState::setThreadOpen(bool open)
{
    if (open == m_threadOpen)
        return;
    m_threadOpen = open;
    emit cardChanged();
}

QString ReviewCardState::repliesLabelFor(qint64 count)
{
    if (count < 1)
        return QStringLiteral("Reply");
    return QString::number(count) + (count == 1 ? QStringLiteral(" reply") : QStringLiteral(" replies"));
}

QString ReviewCardState::repliesLabel() const
{
    // A count reported by the thread wins over the one in the record, even when it is 0, which
    // gives "Reply".
    return repliesLabelFor(m_reportedCount.value_or(m_review.value(QStringLiteral("replyCount")).toLongLong()));
}

QString ReviewCardState::metaLine() const
{
    QStringList parts{m_review.value(QStringLiteral("username")).toString(),
                      m_review.value(QStringLiteral("dateLabel")).toString()};
    if (m_review.value(QStringLiteral("edited")).toBool())
        parts << QStringLiteral("(edited)");
    return parts.join(QStringLiteral(" · "));
}

void ReviewCardState::reportCount(qint64 total)
{
    // An empty optional equals no number, so a first report of 0 is still stored and announced.
    if (m_reportedCount == total)
        return;
    m_reportedCount = total;
    emit cardChanged();
}

void ReviewCardState::castVote(int value)
{
    castVoteNow(value); // not awaited
}

QCoro::Task<void> ReviewCardState::castVoteNow(int value)
{
    if (m_voting || (value != 1 && value != -1))
        co_return;
    const QPointer<ReviewCardState> self(this);
    // Casting the vote already held turns into 0, a withdrawal. From vote -1 and score 2, casting
    // -1 again sends 0 and shows 2 + 0 + 1 = 3.
    const int next = value == m_vote ? 0 : value;
    const int previousVote = m_vote;
    const qint64 previousScore = m_score;
    m_voting = true;
    m_score = m_score + next - m_vote;
    m_vote = next;
    emit voteChanged();
    std::optional<VoteResult> answer;
    try {
        answer = co_await ReviewApi::vote(id(), next);
    } catch (...) {
    }
    if (!self)
        co_return;
    m_voting = false;
    if (answer) {
        // An answer that carries no tally leaves the vote and score as set before the request.
        if (answer->reported) {
            m_vote = answer->myVote;
            m_score = answer->score;
        }
        emit voteChanged();
        co_return;
    }
    m_vote = previousVote;
    m_score = previousScore;
    emit voteChanged();
    // The view is held by a guarded pointer and may be unset or gone by now; the rollback above
    // does not depend on it.
    if (m_view)
        showAppSnackBar(m_view, {QStringLiteral("That vote didn't register"),
                                 QStringLiteral("Check your connection and try again."), AppSnackKind::Error, {}});
}

#include "moc_review_card_state.cpp"
