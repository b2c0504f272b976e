#pragma once

#include "core/utils/shared_task.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class ApiClient;
class QJSEngine;
class QQmlEngine;

// The signed-in viewer's Premium state as the service sees it: whether the account holds
// Premium and whether a Telegram account is linked. The service alone decides; this is its
// observable copy, refreshed on sign-in and cleared on sign-out.
class PremiumStatus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool premium READ premium NOTIFY changed)
    Q_PROPERTY(bool linked READ linked NOTIFY changed)
    Q_PROPERTY(bool known READ known NOTIFY changed)

public:
    explicit PremiumStatus(ApiClient &client, QObject *parent = nullptr);

    static PremiumStatus &instance();
    static PremiumStatus *create(QQmlEngine *, QJSEngine *);

    bool premium() const { return m_premium; }
    bool linked() const { return m_linked; }
    // An answer of the service (or its refusal) has set the two flags.
    bool known() const { return m_known; }

    // Never fails. Concurrent callers share one request. A refusal (4xx) reads as no Premium;
    // other failures keep the last known state.
    QCoro::Task<void> refresh();
    // The Telegram link flow reports a change without asking the service.
    void setTelegramLinked(bool linked);
    // Back to nothing known (sign-out). A refresh still in flight no longer counts: its answer
    // is dropped, and the next refresh asks again on its own.
    void clear();

signals:
    void changed();

private:
    QCoro::Task<void> fetch(int generation, SharedTask<void> superseded);
    void set(bool known, bool premium, bool linked);

    ApiClient &m_client;
    bool m_premium = false;
    bool m_linked = false;
    bool m_known = false;
    // Raised by clear(): answers to requests of an earlier number belong to another session.
    int m_generation = 0;
    SharedTask<void> m_inFlight;
    int m_inFlightGeneration = 0;
    // The refresh of an earlier generation that may still be running.
    SharedTask<void> m_superseded;
};
