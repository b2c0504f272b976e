#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The viewer's own rating on the reviews block: shown at once when set or removed, put back
// when the service refuses. One rating write at a time.
class ReviewsBlockState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 contentId READ contentId WRITE setContentId NOTIFY inputsChanged)
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY inputsChanged)
    // {rating, body, hasSpoilers} of the viewer's own review.
    Q_PROPERTY(QVariantMap mine READ mine WRITE setMine NOTIFY inputsChanged)
    // 1 to 10, or null.
    Q_PROPERTY(QVariant rating READ ratingValue NOTIFY ratingChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY ratingChanged)
    // The composer is posting: a removal now would resend the older text over the new review,
    // so it waits.
    Q_PROPERTY(bool postInFlight READ postInFlight WRITE setPostInFlight NOTIFY inputsChanged)
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY ratingChanged)

public:
    explicit ReviewsBlockState(QObject *parent = nullptr);

    qint64 contentId() const { return m_contentId; }
    void setContentId(qint64 id);
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    QVariantMap mine() const { return m_mine; }
    void setMine(const QVariantMap &mine);
    QVariant ratingValue() const { return m_rating ? QVariant(*m_rating) : QVariant(); }
    std::optional<int> rating() const { return m_rating; }
    bool busy() const { return m_busy; }
    bool postInFlight() const { return m_postInFlight; }
    void setPostInFlight(bool posting);
    bool canRemove() const { return m_rating && !m_busy && !m_postInFlight; }

    Q_INVOKABLE void rate(int value);
    Q_INVOKABLE void removeRating();
    QCoro::Task<void> rateNow(int value);
    QCoro::Task<void> removeRatingNow();

signals:
    void inputsChanged();
    void ratingChanged();
    // A rating was set or removed: the page reloads the own review and the first page.
    void changed();

private:
    void setShown(std::optional<int> rating, bool busy);

    qint64 m_contentId = 0;
    QPointer<QQuickItem> m_view;
    QVariantMap m_mine;
    bool m_mineSet = false;
    std::optional<int> m_rating;
    bool m_busy = false;
    bool m_postInFlight = false;
};
