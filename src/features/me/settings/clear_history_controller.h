#pragma once

#include "core/session/interaction.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ApiClient;
class AuthService;
class ContinueWatching;
class InteractionsStore;

// The clear history card's state: which kind is being cleared, and the clear itself once the
// viewer has confirmed. Once the service has cleared a kind, the local marks of the same account
// follow even when the card has gone meanwhile; only the snack needs the card.
class ClearHistoryController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "watchlist", "watched", "liked", or empty while nothing is being cleared.
    Q_PROPERTY(QString clearing READ clearingWord NOTIFY clearingChanged)
    // Where the snacks show.
    Q_PROPERTY(QQuickItem *view MEMBER m_view NOTIFY viewChanged)

public:
    explicit ClearHistoryController(QObject *parent = nullptr);
    ClearHistoryController(ApiClient &client, AuthService &auth, InteractionsStore &store,
                           ContinueWatching &continueWatching, QObject *parent = nullptr);

    std::optional<Interaction> clearing() const { return m_clearing; }
    QString clearingWord() const;

    // kind by its path word; ignored while another clear runs.
    Q_INVOKABLE void clear(const QString &kind);
    QCoro::Task<void> clear(Interaction kind);

    // What the success snack says under its title; empty for no detail line.
    static QString successDetail(Interaction kind, qint64 removed);
    static QString failureTitle(Interaction kind);
    static QString successTitle(Interaction kind);

signals:
    void clearingChanged();
    void viewChanged();

private:
    void setClearing(std::optional<Interaction> kind);

    ApiClient &m_client;
    AuthService &m_auth;
    InteractionsStore &m_store;
    ContinueWatching &m_continue;
    std::optional<Interaction> m_clearing;
    QPointer<QQuickItem> m_view;
};
