#pragma once

#include "core/api/api_client.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The sign-in methods card's actions: a first password and unlinking Google. The password goes
// from the dialog straight to the service and is kept nowhere; the card shows the messages and
// asks the settings for the methods again on reloadRequested.
class SignInMethodsActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The account's address as the settings know it; the e-mail route of a first password uses it.
    Q_PROPERTY(QString email MEMBER m_email NOTIFY emailChanged)
    Q_PROPERTY(QString siteHost READ siteHost CONSTANT)

public:
    explicit SignInMethodsActions(QObject *parent = nullptr);
    void setClient(ApiClient *client) { m_client = client; }

    bool busy() const { return m_busy; }
    // The host name of the service's site, for "Set — change it at ..." and "Code sent".
    static QString siteHost();
    // What the new-password dialog says of its two fields: "" when they will do.
    Q_INVOKABLE static QString passwordProblem(const QString &password, const QString &repeated);

    Q_INVOKABLE void setPassword(const QString &password);
    Q_INVOKABLE void unlinkGoogle();

signals:
    void busyChanged();
    void emailChanged();
    void reloadRequested();
    // kind: "success" or "error".
    void message(const QString &kind, const QString &title, const QString &detail);

private:
    QCoro::Task<void> setPasswordNow(QString password);
    QCoro::Task<void> passwordByEmail();
    QCoro::Task<void> unlinkNow();
    ApiClient &client() { return m_client ? *m_client : api(); }
    void setBusy(bool busy);

    QPointer<ApiClient> m_client;
    QString m_email;
    bool m_busy = false;
};
