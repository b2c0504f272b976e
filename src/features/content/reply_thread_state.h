#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// An open reply thread: the first 20 replies loaded when it opens, and the viewer's reply
// posted, after which the replies are read again. One post at a time.
class ReplyThreadState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 reviewId READ reviewId WRITE setReviewId NOTIFY inputsChanged)
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY inputsChanged)
    // "loading", "failed" or "loaded".
    Q_PROPERTY(QString phase READ phase NOTIFY threadChanged)
    // [{id, displayName, image, body, score, myVote, removed}]
    Q_PROPERTY(QVariantList replies READ replies NOTIFY threadChanged)
    Q_PROPERTY(bool posting READ posting NOTIFY threadChanged)

public:
    explicit ReplyThreadState(QObject *parent = nullptr);

    qint64 reviewId() const { return m_reviewId; }
    void setReviewId(qint64 id);
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    QString phase() const { return m_phase; }
    QVariantList replies() const { return m_replies; }
    bool posting() const { return m_posting; }

    Q_INVOKABLE void load();
    // Posts the trimmed text; nothing for a blank one or while posting.
    Q_INVOKABLE void post(const QString &text);
    QCoro::Task<void> loadNow();
    QCoro::Task<void> postNow(QString text);

signals:
    void inputsChanged();
    void threadChanged();
    // The thread's total, after each answer.
    void countReported(qint64 total);
    // The reply was accepted: the field empties.
    void clearField();

private:
    qint64 m_reviewId = 0;
    QPointer<QQuickItem> m_view;
    QString m_phase = QStringLiteral("loading");
    QVariantList m_replies;
    bool m_posting = false;
};
