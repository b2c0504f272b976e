/*
 * Keeps the vote and score of one reply, changing them before the request is sent and settling
 * them when it ends. setReply seeds both values and castNow alters them; m_voting admits one
 * request at a time.
 */
#include "features/content/reply_vote_state.h"

#include "features/content/data/review_api.h"

#include <QPointer>

void ReplyVoteState::setReply(const QVariantMap &reply)
{
    // Later copies of the same reply refresh m_reply but leave the vote and score as shown. m_set
    // covers the first call, when a reply without an id would otherwise match the empty map.
    const bool first = !m_set || reply.value(QStringLiteral("id")) != m_reply.value(QStringLiteral("id"));
    m_reply = reply;
    m_set = true;
    if (first) {
        m_vote = reply.value(QStringLiteral("myVote")).toInt();
        m_score = reply.value(QStringLiteral("score")).toLongLong();
        emit voteChanged();
    }
    emit replyChanged();
}

void ReplyVoteState::cast(int value)
{
    castNow(value); // not awaited
}

QCoro::Task<void> ReplyVoteState::castNow(int value)
{
    if (m_voting || m_reply.value(QStringLiteral("removed")).toBool() || (value != 1 && value != -1))
        co_return;
    const QPointer<ReplyVoteState> self(this);
    const int next = value == m_vote ? 0 : value;
    const int previousVote = m_vote;
    const qint64 previousScore = m_score;
    m_voting = true;
    // Takes the old vote out and puts the new one in: at score 5 with vote 1, casting -1 gives 5 -
    // 1 - 1 = 3, while casting 1 again gives 4.
    m_score = m_score + next - m_vote;
    m_vote = next;
    emit voteChanged();
    std::optional<VoteResult> answer;
    try {
        // The vote shown is the one sent: 0 withdraws it.
        answer = co_await ReviewApi::voteReply(m_reply.value(QStringLiteral("id")).toLongLong(), next);
    } catch (...) {
    }
    if (!self)
        co_return;
    m_voting = false;
    if (answer) {
        // An answer without the tally (an empty body) confirms what is shown.
        if (answer->reported) {
            m_vote = answer->myVote;
            m_score = answer->score;
        }
    } else {
        m_vote = previousVote;
        m_score = previousScore;
    }
    emit voteChanged();
}

#include "moc_reply_vote_state.cpp"
