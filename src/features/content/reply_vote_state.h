#pragma once

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The vote on one reply: shown at once, then the service's answer, put back silently on a
// failure. A tap on the lit arrow withdraws the vote (sent as 0), as on reviews.
class ReplyVoteState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap reply READ reply WRITE setReply NOTIFY replyChanged)
    Q_PROPERTY(int vote READ vote NOTIFY voteChanged)
    Q_PROPERTY(qint64 score READ score NOTIFY voteChanged)
    Q_PROPERTY(bool voting READ voting NOTIFY voteChanged)

public:
    using QObject::QObject;

    QVariantMap reply() const { return m_reply; }
    // Taken on first use; a reply keeps what it shows while it stays in the thread.
    void setReply(const QVariantMap &reply);
    int vote() const { return m_vote; }
    qint64 score() const { return m_score; }
    bool voting() const { return m_voting; }

    Q_INVOKABLE void cast(int value);
    QCoro::Task<void> castNow(int value);

signals:
    void replyChanged();
    void voteChanged();

private:
    QVariantMap m_reply;
    bool m_set = false;
    int m_vote = 0;
    qint64 m_score = 0;
    bool m_voting = false;
};
