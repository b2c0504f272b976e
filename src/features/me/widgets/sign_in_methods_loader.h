#pragma once

#include "core/api/api_client.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

struct SignInMethods;

// The sign-in methods that the account and sign-in methods cards share, loaded for the settings.
// `methods` is null until the first answer, then {hasGoogle, hasPassword, googleEmail}; a failed
// reload keeps the older value and sets methodsFailed.
class SignInMethodsLoader : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant methods READ methods NOTIFY changed)
    Q_PROPERTY(bool methodsFailed READ methodsFailed NOTIFY changed)

public:
    explicit SignInMethodsLoader(QObject *parent = nullptr);
    void setClient(ApiClient *client) { m_client = client; }

    QVariant methods() const { return m_methods; }
    bool methodsFailed() const { return m_failed; }
    static QVariantMap toVariant(const SignInMethods &methods);

    Q_INVOKABLE void load();

signals:
    void changed();

private:
    QCoro::Task<void> loadNow();
    ApiClient &client() { return m_client ? *m_client : api(); }

    QPointer<ApiClient> m_client;
    QVariant m_methods;
    bool m_failed = false;
    int m_generation = 0;
};
