#pragma once

#include "core/api/api_client.h"
#include "core/utils/json.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The account tools' calls over the one API client: sign-in methods, a first password, unlinking
// Google, the signed-in sessions, the Telegram link and the e-mail change. Records are read
// strictly: a text key holding another JSON kind fails the read with FormatError. The security
// writes go through postJson, which sends a write again only when it never left the machine, so
// a retry never sends a second e-mail or spends a try. Passwords, codes and session tokens are
// never written to the log.

struct LinkedAccount {
    QString providerId;               // any JSON kind, as its text
    std::optional<QString> accountId; // a number becomes its digits

    static LinkedAccount fromJson(const Json &json);
};

struct SignInMethods {
    QList<LinkedAccount> accounts;
    std::optional<QString> googleEmail;

    bool hasPassword() const;
    bool hasGoogle() const;
};

struct AuthSession {
    QString token; // the key for revoking it; stays in C++
    std::optional<QString> ipAddress;
    std::optional<QString> userAgent;
    std::optional<QDateTime> createdAt; // local
    std::optional<QDateTime> updatedAt; // last activity, local
    std::optional<QDateTime> expiresAt; // local
    bool isCurrent = false;

    static AuthSession fromJson(const Json &json, const std::optional<QString> &currentToken);

    bool isLive(const QDateTime &now) const;
    QString browser() const;
    QString device() const;
    QString label() const;
    // "Active now", "Active today", "Active yesterday", "Active on March 7", or "" undated.
    QString lastActiveLabel(const QDateTime &now) const;
    QString lastActiveLabel() const { return lastActiveLabel(QDateTime::currentDateTime()); }
    // updatedAt, else createdAt.
    std::optional<QDateTime> activity() const { return updatedAt ? updatedAt : createdAt; }
};

struct TelegramStatus {
    bool available = false;
    bool linked = false;
    bool pending = false;
    std::optional<QString> telegramUsername;
    std::optional<QString> claimedUsername;
    std::optional<QString> deepLink;

    // A flag or text of another kind throws FormatError; a non-object gives the all-false status.
    static TelegramStatus fromJson(const Json &json);
};

namespace account_security {
// Only an ISO-8601 string (fraction and zone optional) is read, converted to local time.
std::optional<QDateTime> at(const Json &value);
// Local calendar days from a to b; a 23- or 25-hour day still counts as one.
int daysApart(const QDateTime &a, const QDateTime &b);
// "March 7".
QString monthDay(const QDateTime &t);
// "ad•••@example.com": at most two characters before the bullets; no "@" or a leading one: as is.
QString mask(const QString &address);
// A reply's "data" when present and not null, else the reply.
const Json &unwrap(const Json &reply);
} // namespace account_security

QCoro::Task<SignInMethods> fetchSignInMethods(ApiClient &client = api());
QCoro::Task<void> setInitialPassword(QString newPassword, ApiClient &client = api());
QCoro::Task<void> requestPasswordSetup(QString email, ApiClient &client = api());
QCoro::Task<void> unlinkAccount(ApiClient &client = api());
// Never fails: any failure gives none.
QCoro::Task<std::optional<QString>> fetchCurrentSessionToken(ApiClient &client = api());
QCoro::Task<QList<AuthSession>> fetchSessions(ApiClient &client = api());
// Live sessions with a token, the current one first, then by activity, latest first.
QList<AuthSession> arrangeSessions(QList<AuthSession> sessions, const QDateTime &now);
inline QList<AuthSession> arrangeSessions(QList<AuthSession> sessions)
{
    return arrangeSessions(std::move(sessions), QDateTime::currentDateTime());
}
QCoro::Task<void> revokeSession(QString token, ApiClient &client = api());
QCoro::Task<void> revokeOtherSessions(ApiClient &client = api());

namespace Telegram {
QCoro::Task<TelegramStatus> status(ApiClient &client = api());
QCoro::Task<void> bind(QString handle, ApiClient &client = api());
QCoro::Task<TelegramStatus> claim(ApiClient &client = api());
QCoro::Task<void> unlink(ApiClient &client = api());
} // namespace Telegram

// The three confirmed steps of changing the account's address.
namespace EmailChange {
QCoro::Task<void> start(ApiClient &client = api());
QCoro::Task<void> verifyCurrent(QString otp, ApiClient &client = api());
QCoro::Task<void> requestNew(QString email, ApiClient &client = api());
// The address the reply names, if it names one.
QCoro::Task<std::optional<QString>> confirm(QString otp, ApiClient &client = api());
} // namespace EmailChange
