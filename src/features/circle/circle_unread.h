#pragma once

#include "core/utils/shared_task.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ApiClient;
class AuthService;
class CircleCache;
class CookieJar;
class QJSEngine;
class QQmlEngine;

// The signed-in user's count of unread circle messages over all circles and direct chats, as the
// service reports it. Pulled, never pushed: start-up and every change of the sign-in service ask
// it to refresh or clear. A sign-out that leaves no cookie also wipes the offline circle copy.
class CircleUnread : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    CircleUnread(ApiClient &client, AuthService &auth, CookieJar &jar, CircleCache &cache, QObject *parent = nullptr);
    static CircleUnread &instance();
    static CircleUnread *create(QQmlEngine *, QJSEngine *);

    int count() const { return m_count; }
    // Never fails. Calls while a refresh for the same user is in flight share it.
    QCoro::Task<void> refresh();
    // The count goes to 0; with no session cookie left, the circle copy is wiped too. An answer
    // still on its way from before is not applied.
    void clear();

signals:
    void countChanged();

private:
    // Who an answer is for: it counts only while the same user is signed in, in the same
    // session, and no clear came after it was asked for.
    struct Asker {
        std::optional<QString> user;
        int session = 0;
        quint64 generation = 0;
        bool operator==(const Asker &) const = default;
    };

    Asker askerNow() const;
    QCoro::Task<void> fetch(Asker asker);
    void setCount(qint64 count);

    ApiClient &m_client;
    AuthService &m_auth;
    CookieJar &m_jar;
    CircleCache &m_cache;
    int m_count = 0;
    quint64 m_generation = 0;
    SharedTask<void> m_inFlight;
    Asker m_inFlightFor;
};
