#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One review card's own state: its vote and score (shown at once, then the service's answer,
// put back on a failure), the spoiler gate, the reply thread and the reply count the thread last
// reported. One vote request at a time.
class ReviewCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap review READ review WRITE setReview NOTIFY reviewChanged)
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY reviewChanged)
    Q_PROPERTY(int vote READ vote NOTIFY voteChanged)
    Q_PROPERTY(qint64 score READ score NOTIFY voteChanged)
    Q_PROPERTY(bool voting READ voting NOTIFY voteChanged)
    Q_PROPERTY(bool revealed READ revealed WRITE setRevealed NOTIFY cardChanged)
    Q_PROPERTY(bool threadOpen READ threadOpen WRITE setThreadOpen NOTIFY cardChanged)
    Q_PROPERTY(QString repliesLabel READ repliesLabel NOTIFY cardChanged)
    // "username · date · (edited)"
    Q_PROPERTY(QString metaLine READ metaLine NOTIFY reviewChanged)

public:
    explicit ReviewCardState(QObject *parent = nullptr);

    QVariantMap review() const { return m_review; }
    void setReview(const QVariantMap &review);
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    int vote() const { return m_vote; }
    qint64 score() const { return m_score; }
    bool voting() const { return m_voting; }
    bool revealed() const { return m_revealed; }
    void setRevealed(bool revealed);
    bool threadOpen() const { return m_threadOpen; }
    void setThreadOpen(bool open);
    QString repliesLabel() const;
    QString metaLine() const;

    // The thread's total; the card redraws only when it differs.
    Q_INVOKABLE void reportCount(qint64 total);
    // 1 or -1; a tap on the lit arrow withdraws the vote.
    Q_INVOKABLE void castVote(int value);
    QCoro::Task<void> castVoteNow(int value);

    // "Reply", "1 reply", "3 replies".
    static QString repliesLabelFor(qint64 count);

signals:
    void reviewChanged();
    void voteChanged();
    void cardChanged();

private:
    qint64 id() const;

    QVariantMap m_review;
    bool m_reviewSet = false;
    QPointer<QQuickItem> m_view;
    int m_vote = 0;
    qint64 m_score = 0;
    bool m_voting = false;
    bool m_revealed = false;
    bool m_threadOpen = false;
    std::optional<qint64> m_reportedCount;
};
