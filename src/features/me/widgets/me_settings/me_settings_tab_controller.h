#pragma once

#include "core/api/api_client.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

struct SignInMethods;

// What the settings tab's account cards share: the viewer's sign-in methods (null until the
// first answer, then {hasGoogle, hasPassword, googleEmail}; a failed reload keeps the older value
// and sets methodsFailed) and an address changed during this visit, which from then on stands for
// the account's own.
class MeSettingsTabController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant methods READ methods NOTIFY changed)
    Q_PROPERTY(bool methodsFailed READ methodsFailed NOTIFY changed)
    // The signed-in AuthUser's e-mail (empty when it has none).
    Q_PROPERTY(QString userEmail READ userEmail WRITE setUserEmail NOTIFY changed)
    Q_PROPERTY(QString changedEmail READ changedEmail WRITE setChangedEmail NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)

public:
    explicit MeSettingsTabController(QObject *parent = nullptr);
    void setClient(ApiClient *client) { m_client = client; }

    QVariant methods() const { return m_methods; }
    bool methodsFailed() const { return m_failed; }
    QString userEmail() const { return m_userEmail; }
    void setUserEmail(const QString &email);
    QString changedEmail() const { return m_changedEmail.value_or(QString()); }
    void setChangedEmail(const QString &email);
    QString email() const { return m_changedEmail ? *m_changedEmail : m_userEmail; }
    static QVariantMap toVariant(const SignInMethods &methods);

    Q_INVOKABLE void loadMethods();

signals:
    void changed();

private:
    QCoro::Task<void> loadNow();
    ApiClient &client() { return m_client ? *m_client : api(); }

    QPointer<ApiClient> m_client;
    QVariant m_methods;
    bool m_failed = false;
    QString m_userEmail;
    std::optional<QString> m_changedEmail;
    // Only the newest of overlapping reloads is kept: an older answer would undo a newer one.
    int m_generation = 0;
};
