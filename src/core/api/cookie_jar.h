#pragma once

#include "core/utils/shared_task.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class AppStorage;
class Clock;
class SecureStore;

// One session cookie. Domain, path, secure and http-only play no part: every cookie goes to
// every request of the service.
struct SessionCookie {
    QByteArray name;
    QByteArray value;
    std::optional<qint64> expiresMs; // absolute expiry, ms since the epoch
    std::optional<qint64> maxAge;    // seconds; only cookies received in answers carry it

    // Parses one Set-Cookie header value; nothing when the name or value breaks the cookie
    // rules. A Max-Age fixes the absolute expiry at nowMs (and wins over Expires).
    static std::optional<SessionCookie> fromSetCookie(const QByteArray &line, qint64 nowMs);
    static bool validName(const QByteArray &name);
    static bool validValue(const QByteArray &value);
};

// The signed-in session: the cookies that the service sets, kept in memory for every request
// and across runs in the secure store under "session_cookies_v2".
class CookieJar : public QObject
{
    Q_OBJECT
public:
    static constexpr char kSecureKey[] = "session_cookies_v2";
    static constexpr char kLegacyPrefKey[] = "session_cookies";
    // Left when the stored session could not be deleted at sign-out: the next start does not
    // bring that session back, and deletes it again.
    static constexpr char kSignedOutKey[] = "qn:cookies:signedOut:v1";

    CookieJar(SecureStore &secure, AppStorage &storage, Clock &clock, QObject *parent = nullptr);
    ~CookieJar() override;

    static CookieJar &instance();

    // Fills the jar from the secure store, or migrates the legacy preference.
    QCoro::Task<void> load();
    // The cookies of one answer, in order: each sets or deletes; a changed jar is written
    // without waiting.
    void store(const QList<SessionCookie> &cookies);
    // The Set-Cookie values of one answer (as the network layer joins them, one per line).
    void storeSetCookie(const QByteArray &setCookieHeader);
    // The same for an answer to a request sent in the given session: dropped when that session
    // has ended since (a sign-out or another sign-in came in between).
    void storeSetCookie(const QByteArray &setCookieHeader, quint64 sessionEpoch);
    // Raised when a session ends or another begins: by clear(), adopt() and beginSession().
    quint64 epoch() const { return m_epoch; }
    // A sign-in is about to be sent: answers to earlier requests no longer set cookies.
    void beginSession() { ++m_epoch; }
    // Drops expired cookies; "name=value" joined by "; " in jar order, or nothing when empty.
    std::optional<QByteArray> header();
    // At least one cookie held (expired ones are not dropped first).
    bool hasSession() const { return !m_cookies.isEmpty(); }
    // A cookie handed over by the browser sign-in; false when refused.
    QCoro::Task<bool> adopt(const QString &name, const QString &value);
    // Empties the jar and deletes the stored copy and the legacy preference.
    QCoro::Task<void> clear();

    // The cookies held, in jar order (for tests and diagnostics; values are secrets).
    QList<SessionCookie> cookies() const { return m_cookies; }
    // Resolves once every write issued so far has been applied.
    QCoro::Task<void> flush();

private:
    void put(const SessionCookie &cookie);
    bool removeNamed(const QByteArray &name);
    void dropExpired();
    bool readInto(const QString &text);
    QString storedForm() const;
    SharedTask<bool> save();
    QCoro::Task<bool> writeAfter(SharedTask<bool> previous, QString text);
    QCoro::Task<bool> removeAfter(SharedTask<bool> previous);
    QCoro::Task<void> migrateFromPreferences();
    QCoro::Task<void> noteSignedOut(bool deleted);

    SecureStore &m_secure;
    AppStorage &m_storage;
    Clock &m_clock;
    QList<SessionCookie> m_cookies;
    SharedTask<bool> m_lastWrite; // writes and deletes run one after another, in call order
    quint64 m_epoch = 0;
};
