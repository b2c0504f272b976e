/*
 * Calls the account endpoints for sign-in methods, passwords, sessions, Telegram and the e-mail
 * change, and turns their replies into records. Most writes share one shape: build a small JSON
 * body, send it, await it and let the client's exceptions reach the caller. The session list takes
 * a longer path: fetchSessions gets the current token beside the list, AuthSession::fromJson uses
 * it to mark the current session, and arrangeSessions filters and sorts the result. Nothing is
 * remembered between calls, so a flow of several steps is carried by the caller.
 */
#include "features/me/data/settings_api.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace account_security {

// Tries the form with milliseconds, then the one without, then a bare date, which stands for the
// start of that day. A text without a zone is taken as local time; "2024-03-07T23:30:00Z" read two
// hours ahead of UTC becomes 01:30 on March 8.
std::optional<QDateTime> at(const Json &value)
{
    if (!value.is_string())
        return std::nullopt;
    const QString text = toQString(value);
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        // The start of the day is asked for rather than set to 00:00, because in some zones a
        // clock change skips midnight.
        parsed = date.startOfDay();
    }
    return parsed.toLocalTime();
}

int daysApart(const QDateTime &a, const QDateTime &b)
{
    // Both moments are cut back to the start of their day, so 23:50 and 00:10 the next morning are
    // one day apart. The result is negative when b lies on an earlier day than a.
    const QDateTime from = a.toLocalTime().date().startOfDay();
    const QDateTime to = b.toLocalTime().date().startOfDay();
    const qint64 hours = from.secsTo(to) / 3600;
    // Rounding absorbs clock changes: a week that loses an hour has 167 hours, and 167 / 24 = 6.96
    // gives 7, where whole division would give 6.
    return int(std::lround(double(hours) / 24.0));
}

// The names come from a fixed table, so they stay English under any system locale. The time must
// be valid: an invalid date has month 0, which has no entry here.
QString monthDay(const QDateTime &t)
{
    static const char *const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    const QDate date = t.toLocalTime().date();
    return QString::fromLatin1(months[date.month() - 1]) + QLatin1Char(' ') + QString::number(date.day());
}

QString mask(const QString &address)
{
    const qsizetype sign = address.indexOf(QLatin1Char('@'));
    if (sign <= 0)
        return address;
    return address.left(std::min<qsizetype>(sign, 2)) + QStringLiteral("\u2022\u2022\u2022") + address.mid(sign);
}

// Returns a reference into the reply, which must outlive its use. Whatever is under "data" is
// taken if it is not null, even when it is not an object, so callers still check the kind.
const Json &unwrap(const Json &reply)
{
    if (reply.is_object()) {
        const Json &data = jsonAt(reply, "data");
        if (!data.is_null())
            return data;
    }
    return reply;
}

} // namespace account_security

using namespace account_security;

namespace {

// Any JSON value as text: a text as it is, anything else as its JSON form (42 gives "42").
QString anyText(const Json &value)
{
    return value.is_string() ? toQString(value) : QString::fromStdString(value.dump());
}

// An array or null (empty); anything else fails the call.
const Json &listReply(const Json &value, const char *what)
{
    // Static because it is returned by reference and has to outlive the call.
    static const Json empty = Json::array();
    if (value.is_null())
        return empty;
    if (!value.is_array())
        throw FormatError(std::string(what) + ": not a list");
    return value;
}

} // namespace

LinkedAccount LinkedAccount::fromJson(const Json &json)
{
    LinkedAccount account;
    const Json &provider = jsonFirstPresent(json, {"providerId", "provider"});
    // An entry without a provider stays in the list with an empty id, which matches neither
    // hasPassword nor hasGoogle.
    account.providerId = provider.is_null() ? QString() : anyText(provider);
    const Json &id = jsonAt(json, "accountId");
    // Left unset when missing, which fetchSignInMethods takes as a reason to skip the address
    // lookup.
    if (!id.is_null())
        account.accountId = anyText(id);
    return account;
}

bool SignInMethods::hasPassword() const
{
    return std::any_of(accounts.begin(), accounts.end(),
                       [](const LinkedAccount &a) { return a.providerId == QLatin1String("credential"); });
}

bool SignInMethods::hasGoogle() const
{
    return std::any_of(accounts.begin(), accounts.end(),
                       [](const LinkedAccount &a) { return a.providerId == QLatin1String("google"); });
}

AuthSession AuthSession::fromJson(const Json &json, const std::optional<QString> &currentToken)
{
    AuthSession session;
    session.token = jsonText(json, "token");
    session.ipAddress = jsonOptionalText(json, "ipAddress");
    session.userAgent = jsonOptionalText(json, "userAgent");
    // Times are more lenient than the texts above: one that cannot be read becomes none and does
    // not fail the record.
    session.createdAt = at(jsonAt(json, "createdAt"));
    session.updatedAt = at(jsonAt(json, "updatedAt"));
    session.expiresAt = at(jsonAt(json, "expiresAt"));
    // The empty test keeps two missing tokens from counting as a match. When the current token is
    // unknown, no session is marked.
    session.isCurrent = !session.token.isEmpty() && currentToken && *currentToken == session.token;
    return session;
}

// A session without an expiry counts as live; one that expires exactly at now does not.
bool AuthSession::isLive(const QDateTime &now) const
{
    return !expiresAt || *expiresAt > now;
}

QString AuthSession::browser() const
{
    const QString agent = userAgent.value_or(QString());
    if (agent.isEmpty())
        return QStringLiteral("Unknown");
    // Edge's agents name Chrome and Safari too, and Chrome's name Safari: the order matters.
    for (const char *name : {"Edg", "Chrome", "Firefox", "Safari"}) {
        // Edge signs itself "Edg", so that mark is mapped to the full name. An agent holding
        // Chrome, Safari and Edg gives "Edge". The string_view makes the comparison one of text
        // and not of pointers.
        if (agent.contains(QLatin1String(name)))
            return name == std::string_view("Edg") ? QStringLiteral("Edge") : QString::fromLatin1(name);
    }
    return QStringLiteral("Unknown");
}

QString AuthSession::device() const
{
    static const QRegularExpression mobile(QStringLiteral("Mobile|Android|iPhone|iPad"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString agent = userAgent.value_or(QString());
    if (agent.isEmpty())
        return QStringLiteral("Unknown");
    // Desktop is the fallback: a non-empty agent with none of the four words counts as one.
    return mobile.match(agent).hasMatch() ? QStringLiteral("Mobile") : QStringLiteral("Desktop");
}

QString AuthSession::label() const
{
    return browser() + QStringLiteral(" on ") + device();
}

QString AuthSession::lastActiveLabel(const QDateTime &now) const
{
    // Tested before the dates, so the current session needs none.
    if (isCurrent)
        return QStringLiteral("Active now");
    const auto when = activity();
    if (!when)
        return QString();
    const int days = daysApart(*when, now);
    // Zero or less also covers activity dated after now, as when the service's clock runs ahead of
    // this machine's.
    if (days <= 0)
        return QStringLiteral("Active today");
    if (days == 1)
        return QStringLiteral("Active yesterday");
    return QStringLiteral("Active on ") + monthDay(*when);
}

TelegramStatus TelegramStatus::fromJson(const Json &json)
{
    TelegramStatus status;
    if (!json.is_object())
        return status;
    status.available = jsonBool(json, "available");
    status.linked = jsonBool(json, "linked");
    status.pending = jsonBool(json, "pending");
    status.telegramUsername = jsonOptionalText(json, "telegramUsername");
    status.claimedUsername = jsonOptionalText(json, "claimedUsername");
    status.deepLink = jsonOptionalText(json, "deepLink");
    return status;
}

QList<AuthSession> arrangeSessions(QList<AuthSession> sessions, const QDateTime &now)
{
    QList<AuthSession> kept;
    for (AuthSession &session : sessions)
        if (!session.token.isEmpty() && session.isLive(now))
            kept.append(std::move(session));
    // The current session leads, then dated ones from the latest back, then undated ones. With
    // 10:00, an undated one, 12:00 and an undated current session, the order is current, 12:00,
    // 10:00, undated. Being stable, the sort keeps the reply's order among equals.
    std::stable_sort(kept.begin(), kept.end(), [](const AuthSession &a, const AuthSession &b) {
        if (a.isCurrent != b.isCurrent)
            return a.isCurrent;
        const auto ta = a.activity();
        const auto tb = b.activity();
        // Two undated sessions compare as equal in both directions, which the sort needs for a
        // consistent order.
        if (!ta || !tb)
            return ta.has_value() && !tb.has_value();
        return *ta > *tb;
    });
    return kept;
}

QCoro::Task<SignInMethods> fetchSignInMethods(ApiClient &client)
{
    auto sent = client.getJson(QStringLiteral("/api/auth/list-accounts"));
    // Kept in a local variable because unwrap and listReply return references into it.
    const Json reply = co_await std::move(sent);
    SignInMethods methods;
    for (const Json &entry : listReply(unwrap(reply), "list-accounts"))
        if (entry.is_object())
            methods.accounts.append(LinkedAccount::fromJson(entry));

    const auto google = std::find_if(methods.accounts.begin(), methods.accounts.end(),
                                     [](const LinkedAccount &a) { return a.providerId == QLatin1String("google"); });
    // The second request needs Google's account id; without one the methods are returned with no
    // address.
    if (google == methods.accounts.end() || !google->accountId)
        co_return methods;
    try {
        Json body{{"accountId", google->accountId->toStdString()}};
        auto sent = client.postJson(QStringLiteral("/api/auth/account-info"), std::move(body));
        const Json info = co_await std::move(sent);
        if (info.is_object()) {
            const Json &data = jsonAt(info, "data");
            const Json &holder = data.is_null() ? info : data;
            const Json &user = jsonAt(holder, "user");
            // When "user" is not an object, email is just that same value, so the next test checks
            // the kind of user again before trusting the text.
            const Json &email = user.is_object() ? jsonAt(user, "email") : user;
            if (user.is_object() && email.is_string() && toQString(email).contains(QLatin1Char('@')))
                methods.googleEmail = toQString(email);
        }
    } catch (const std::exception &) {
        // The address is a courtesy: the methods stand without it.
    }
    co_return methods;
}

// The body holds the new password alone, with no current one, since this sets a first password.
QCoro::Task<void> setInitialPassword(QString newPassword, ApiClient &client)
{
    Json body{{"newPassword", newPassword.toStdString()}};
    auto sent = client.postJson(QStringLiteral("/api/auth-helper/set-password"), std::move(body));
    co_await std::move(sent);
}

// Only the address is sent; no password travels with this request.
QCoro::Task<void> requestPasswordSetup(QString email, ApiClient &client)
{
    Json body{{"email", email.toStdString()}};
    auto sent = client.postJson(QStringLiteral("/api/auth/email-otp/request-password-reset"), std::move(body));
    co_await std::move(sent);
}

QCoro::Task<void> unlinkAccount(ApiClient &client)
{
    // The same provider id that hasGoogle looks for.
    Json body{{"providerId", "google"}};
    auto sent = client.postJson(QStringLiteral("/api/auth/unlink-account"), std::move(body));
    co_await std::move(sent);
}

QCoro::Task<std::optional<QString>> fetchCurrentSessionToken(ApiClient &client)
{
    // A failure here costs only the mark on the current session: fetchSessions still lists them
    // all, with none marked.
    try {
        auto sent = client.getJson(QStringLiteral("/api/auth/get-session"));
        const Json reply = co_await std::move(sent);
        const Json &session = jsonAt(reply, "session");
        if (session.is_object()) {
            const Json &token = jsonAt(session, "token");
            if (token.is_string())
                co_return toQString(token);
        }
    } catch (const std::exception &) {
    }
    co_return std::nullopt;
}

QCoro::Task<QList<AuthSession>> fetchSessions(ApiClient &client)
{
    // Both requests go out together; only the list's failure fails the call.
    auto token = fetchCurrentSessionToken(client);
    std::optional<Json> reply;
    std::exception_ptr failure;
    // The failure is stored and not handled in place because C++ does not allow co_await inside a
    // catch handler, and the token request still has to be awaited.
    try {
        auto sent = client.getJson(QStringLiteral("/api/auth/list-sessions"));
        reply = co_await std::move(sent);
    } catch (...) {
        failure = std::current_exception();
    }
    // Awaited on both paths, so the token request has finished before this call returns or throws.
    const std::optional<QString> current = co_await std::move(token);
    if (failure)
        std::rethrow_exception(failure);
    QList<AuthSession> sessions;
    // The reply is set by now, as a failed request has been rethrown just above.
    for (const Json &entry : listReply(unwrap(*reply), "list-sessions"))
        if (entry.is_object())
            sessions.append(AuthSession::fromJson(entry, current));
    co_return arrangeSessions(std::move(sessions));
}

// Expects AuthSession::token; arrangeSessions has already left out sessions that have none.
QCoro::Task<void> revokeSession(QString token, ApiClient &client)
{
    Json body{{"token", token.toStdString()}};
    auto sent = client.postJson(QStringLiteral("/api/auth/revoke-session"), std::move(body));
    co_await std::move(sent);
}

QCoro::Task<void> revokeOtherSessions(ApiClient &client)
{
    // No body and no token go along, so the service has to tell the session to keep from the
    // request itself.
    auto sent = client.postJson(QStringLiteral("/api/auth/revoke-other-sessions"));
    co_await std::move(sent);
}

namespace Telegram {

QCoro::Task<TelegramStatus> status(ApiClient &client)
{
    auto sent = client.getJson(QStringLiteral("/api/me/telegram"));
    const Json reply = co_await std::move(sent);
    co_return TelegramStatus::fromJson(reply);
}

QCoro::Task<void> bind(QString handle, ApiClient &client)
{
    // The handle goes out as given, without trimming or other checks. The reply is not read, so a
    // caller who needs the new state asks status() afterwards.
    Json body{{"handle", handle.toStdString()}};
    auto sent = client.postJson(QStringLiteral("/api/me/telegram/bind"), std::move(body));
    co_await std::move(sent);
}

QCoro::Task<TelegramStatus> claim(ApiClient &client)
{
    auto sent = client.postJson(QStringLiteral("/api/me/telegram/claim"));
    const Json reply = co_await std::move(sent);
    // The status may be nested or be the reply itself: {"status": {"linked": true}} and {"linked":
    // true} read alike. With {"status": "ok"} the inner value is a text, so the state is fetched
    // anew below.
    const Json &inner = reply.is_object() && !jsonAt(reply, "status").is_null() ? jsonAt(reply, "status") : reply;
    if (inner.is_object())
        co_return TelegramStatus::fromJson(inner);
    co_return co_await status(client);
}

QCoro::Task<void> unlink(ApiClient &client)
{
    // The same path that status() reads, here with DELETE.
    auto sent = client.deleteJson(QStringLiteral("/api/me/telegram"));
    co_await std::move(sent);
}

} // namespace Telegram

namespace EmailChange {

QCoro::Task<void> start(ApiClient &client)
{
    // Sends no address: the new one is first named in requestNew.
    auto sent = client.postJson(QStringLiteral("/api/account/email-change/start"));
    co_await std::move(sent);
}

QCoro::Task<void> verifyCurrent(QString otp, ApiClient &client)
{
    Json body{{"otp", otp.toStdString()}};
    auto sent = client.postJson(QStringLiteral("/api/account/email-change/verify-current"), std::move(body));
    co_await std::move(sent);
}

QCoro::Task<void> requestNew(QString email, ApiClient &client)
{
    Json body{{"email", email.toStdString()}};
    auto sent = client.postJson(QStringLiteral("/api/account/email-change/request-new"), std::move(body));
    co_await std::move(sent);
}

QCoro::Task<std::optional<QString>> confirm(QString otp, ApiClient &client)
{
    Json body{{"otp", otp.toStdString()}};
    auto sent = client.postJson(QStringLiteral("/api/account/email-change/confirm"), std::move(body));
    const Json reply = co_await std::move(sent);
    const Json &email = jsonAt(reply, "email");
    if (email.is_string())
        co_return toQString(email);
    // The change went through but the reply named no address; a refused code arrives as the
    // client's exception instead.
    co_return std::nullopt;
}

} // namespace EmailChange
