#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The written-review composer: its counts (in UTF-16 units, so most emoji count 2), the limit
// of 4,000 user-perceived characters, the spoiler flag and the post. A failed post keeps the
// text; a post that succeeds empties the field, and the page's reload brings the posted text
// back into it.
class ComposerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 contentId READ contentId WRITE setContentId NOTIFY inputsChanged)
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY inputsChanged)
    Q_PROPERTY(QVariantMap mine READ mine WRITE setMine NOTIFY inputsChanged)
    // The field's text as typed (the field reports every change).
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool spoilers READ spoilers WRITE setSpoilers NOTIFY spoilersChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString counter READ counter NOTIFY textChanged)
    Q_PROPERTY(QString needed READ needed NOTIFY textChanged)
    Q_PROPERTY(bool nearLimit READ nearLimit NOTIFY textChanged)
    Q_PROPERTY(bool canPost READ canPost NOTIFY stateChanged)

public:
    static constexpr int kLimit = 4000;
    static constexpr int kMinimum = 10;
    static constexpr int kNearLimit = 3900;

    explicit ComposerState(QObject *parent = nullptr);

    qint64 contentId() const { return m_contentId; }
    void setContentId(qint64 id);
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    QVariantMap mine() const { return m_mine; }
    void setMine(const QVariantMap &mine);
    QString text() const { return m_text; }
    void setText(const QString &text);
    bool spoilers() const { return m_spoilers; }
    void setSpoilers(bool spoilers);
    bool busy() const { return m_busy; }

    // "12/4000"
    QString counter() const;
    // "1 more to post" while the trimmed text has 1 to 9 units, else empty.
    QString needed() const;
    bool nearLimit() const { return m_text.size() > kNearLimit; }
    bool canPost() const { return !m_busy && m_text.trimmed().size() >= kMinimum; }

    // The text cut to the limit in user-perceived characters (a typed or pasted surplus is
    // refused); unchanged when within it.
    Q_INVOKABLE static QString limited(const QString &text);
    Q_INVOKABLE static int perceivedLength(const QString &text);

    Q_INVOKABLE void post();
    QCoro::Task<void> postNow();

signals:
    void inputsChanged();
    void textChanged();
    void spoilersChanged();
    void busyChanged();
    void stateChanged();
    // The field must show this text (taken over from a reloaded own review, or emptied).
    void replaceText(const QString &text);
    void posted();

private:
    void setBusy(bool busy);

    qint64 m_contentId = 0;
    QPointer<QQuickItem> m_view;
    QVariantMap m_mine;
    bool m_mineSet = false;
    QString m_text;
    bool m_spoilers = false;
    bool m_busy = false;
};
