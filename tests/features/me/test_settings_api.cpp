// The account security calls: strict reading of methods, sessions and Telegram states, the session
// labels and their order, the stand-in's security routes over real HTTP (methods, a first
// password, unlinking, sessions and their revocation, the e-mail change), and the writes sent once.

#include "support/client_rig.h"
#include "features/me/data/settings_api.h"
#include "support/log_capture.h"
#include "support/stand_in.h"

#include "support/test_main.h"

#include <QTest>
#include <QTimeZone>

using Answer = StandIn::Answer;

namespace {

// Names Chrome and Safari besides Edg, so the label rule has to look for Edge before the other
// two.
const char kEdge[] = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                     "Chrome/131.0.0.0 Safari/537.36 Edg/131.0.0.0";
// Names Safari as well as Chrome, so Chrome must be looked for first; "Mobile" sets the device.
const char kAndroid[] = "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
                        "Chrome/131.0 Mobile Safari/537.36";
const char kIphone[] = "Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 "
                       "(KHTML, like Gecko) Version/17.5 Mobile/15E148 Safari/604.1";

// Builds a session record directly, without the JSON reader. Fields that are not given stay unset,
// which is how the tests make undated sessions and ones that do not expire.
AuthSession session(const char *token, std::optional<QDateTime> updated, bool current = false,
                    std::optional<QDateTime> expires = std::nullopt)
{
    AuthSession s;
    s.token = QString::fromLatin1(token);
    s.updatedAt = updated;
    s.expiresAt = expires;
    s.isCurrent = current;
    return s;
}

// The HTTP status a call failed with; 0 when it did not fail with one.
int statusOf(const Outcome<bool> &outcome)
{
    const auto error = outcome.apiError();
    return error ? error->status().value_or(0) : 0;
}

// A time in the zone of the machine that runs the test. The labels count calendar days as the
// viewer sees them, so fixed UTC times would shift some rows to another day.
QDateTime local(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

} // namespace

// Unlike the rig, the sign-in is left to each test, because they use different accounts and the
// pure reading tests need none.
class TestSettingsApi : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<ClientRig> m_rig;

    ApiClient &client() { return m_rig->api(); }

    // A failure marks the test as failed but returns only from this helper, so the calling test
    // still runs on.
    void signIn(const TestAccount &account)
    {
        const Json body{{"email", account.email}, {"password", account.password}};
        QVERIFY(settle(client().postJson(QStringLiteral("/api/auth/sign-in/email"), body)).ok());
    }

    // Creates sessions for any user by id, including one who is not signed in, and returns the
    // tokens in the order asked.
    QStringList mint(const char *user, const Json &sessions)
    {
        const Json out = m_service->control("POST", QStringLiteral("/__control/accounts/sessions/mint"),
                                            Json{{"user", user}, {"sessions", sessions}});
        QStringList tokens;
        for (const Json &t : out["tokens"])
            tokens << QString::fromStdString(t.get<std::string>());
        return tokens;
    }

    // What the service knows about a user's e-mail change: the two codes and how many mails went
    // out. A real user would get the codes only by mail.
    Json flow(const char *user)
    {
        return m_service->control("GET", QStringLiteral("/__control/accounts/email-change?user=%1").arg(QLatin1String(user)));
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }

    // Each test gets a client without a session; those that need one call signIn() first.
    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<ClientRig>(m_service->origin());
    }

    void cleanup() { m_rig.reset(); }

    void labelsFromUserAgent_data()
    {
        QTest::addColumn<QString>("agent");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("label");
        QTest::newRow("edge on windows") << kEdge << true << "Edge on Desktop";
        QTest::newRow("chrome on android") << kAndroid << true << "Chrome on Mobile";
        QTest::newRow("safari on iphone") << kIphone << true << "Safari on Mobile";
        QTest::newRow("firefox") << "Mozilla/5.0 (X11; Linux x86_64; rv:133.0) Gecko/20100101 Firefox/133.0" << true
                                 << "Firefox on Desktop";
        // The search for "mobile" ignores case.
        QTest::newRow("mobile in capitals") << "SomeBrowser MOBILE Safari" << true << "Safari on Mobile";
        // A text that names no known browser still counts as a desktop. Only a missing or empty
        // agent leaves the device unknown too.
        QTest::newRow("a library") << "okhttp/4.12.0" << true << "Unknown on Desktop";
        QTest::newRow("empty") << "" << true << "Unknown on Unknown";
        QTest::newRow("none") << "" << false << "Unknown on Unknown";
    }

    // When the row says there is no agent the field stays unset, which keeps "none" apart from
    // "empty" although both give the same label.
    void labelsFromUserAgent()
    {
        QFETCH(QString, agent);
        QFETCH(bool, present);
        QFETCH(QString, label);
        AuthSession s;
        if (present)
            s.userAgent = agent;
        QCOMPARE(s.label(), label);
    }

    void lastActiveLabels_data()
    {
        QTest::addColumn<QDateTime>("activity");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("label");
        const QDateTime noon = local(2026, 6, 10, 12, 0);
        // The mark for the current session wins even when it has no date at all.
        QTest::newRow("current") << QDateTime() << noon << true << "Active now";
        QTest::newRow("undated") << QDateTime() << noon << false << "";
        QTest::newRow("this morning") << local(2026, 6, 10, 0, 5) << noon << false << "Active today";
        // A date ahead of now, as from clocks that differ, reads as today and not as a negative
        // number of days.
        QTest::newRow("in the future") << local(2026, 6, 12, 9, 0) << noon << false << "Active today";
        // Two minutes apart, yet on different dates: the label follows the calendar, not the hours
        // passed.
        QTest::newRow("23:59 seen at 00:01") << local(2026, 6, 9, 23, 59) << local(2026, 6, 10, 0, 1) << false
                                             << "Active yesterday";
        QTest::newRow("48 hours ago") << noon.addSecs(-48 * 3600) << noon << false << "Active on June 8";
        // Where clocks follow the European rules, noon to noon is just 23 hours here. Dividing by
        // 24 hours would give 0 days and say "today".
        QTest::newRow("across the spring change") << local(2026, 3, 28, 12, 0) << local(2026, 3, 29, 12, 0) << false
                                                  << "Active yesterday";
        // On the same rules this is 36 hours, one of them repeated, and still a single change of
        // date.
        QTest::newRow("across the autumn change") << local(2026, 10, 24, 12, 0) << local(2026, 10, 25, 23, 0) << false
                                                  << "Active yesterday";
        // Two calendar days back, so the date is written out, without its year even when that has
        // changed.
        QTest::newRow("new year") << local(2025, 12, 31, 22, 0) << local(2026, 1, 2, 8, 0) << false
                                  << "Active on December 31";
    }

    // An invalid date in the row becomes an unset one in the session. The present moment is passed
    // in, so the result does not depend on when the test runs.
    void lastActiveLabels()
    {
        QFETCH(QDateTime, activity);
        QFETCH(QDateTime, now);
        QFETCH(bool, current);
        QFETCH(QString, label);
        AuthSession s = session("t", activity.isValid() ? std::optional(activity) : std::nullopt, current);
        QCOMPARE(s.lastActiveLabel(now), label);
    }

    void daysApartCountsCalendarDays()
    {
        using account_security::daysApart;
        // Barely more than a day passes, but midnight is crossed twice, so the answer is 2.
        QCOMPARE(daysApart(local(2026, 3, 28, 23, 0), local(2026, 3, 30, 0, 30)), 2);
        // A day of 25 hours on European rules still counts as one.
        QCOMPARE(daysApart(local(2026, 10, 25, 0, 0), local(2026, 10, 26, 0, 0)), 1);
        // The sign is kept: a second date before the first gives a negative result, and callers
        // have to expect it.
        QCOMPARE(daysApart(local(2026, 6, 10, 8, 0), local(2026, 6, 9, 8, 0)), -1);
        QCOMPARE(account_security::monthDay(local(2026, 3, 7, 9, 0)), QStringLiteral("March 7"));
    }

    void maskKeepsTwoCharacters_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown");
        // At most two characters are shown, followed by three dots whatever the length of the
        // rest, so the dots do not tell how long the name is.
        QTest::newRow("six letters") << "marina@example.com" << "ma•••@example.com";
        QTest::newRow("two letters") << "ab@example.com" << "ab•••@example.com";
        QTest::newRow("one letter") << "a@example.com" << "a•••@example.com";
        // Without an at sign, or with nothing before it, there is no name to hide and the text
        // comes back unchanged.
        QTest::newRow("no at sign") << "marina" << "marina";
        QTest::newRow("leading at sign") << "@example.com" << "@example.com";
        QTest::newRow("empty") << "" << "";
        // The first at sign ends the name: "abc" becomes "ab" and dots, and "@d@e" follows as it
        // was.
        QTest::newRow("first of two") << "abc@d@e" << "ab•••@d@e";
    }

    void maskKeepsTwoCharacters()
    {
        QFETCH(QString, address);
        QFETCH(QString, shown);
        QCOMPARE(account_security::mask(address), shown);
    }

    // An invalid date in the second column stands for text that must not be read.
    void datesReadOnlyIsoText_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QDateTime>("utc");
        QTest::newRow("zulu with fraction") << R"("2026-03-05T10:00:00.250Z")"
                                            << QDateTime(QDate(2026, 3, 5), QTime(10, 0, 0, 250), Qt::UTC);
        // 12:00 at two hours ahead of UTC is 10:00 UTC, so the offset is applied and not just
        // dropped.
        QTest::newRow("offset") << R"("2026-03-05T12:00:00+02:00")"
                                << QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC);
        // A date without a time means midnight in the local zone, so its UTC value depends on the
        // machine and is computed here.
        QTest::newRow("date only") << R"("2026-03-05")" << QDate(2026, 3, 5).startOfDay().toUTC();
        QTest::newRow("garbage") << R"("yesterday")" << QDateTime();
        // Numbers are not taken as a count of milliseconds; only text is read.
        QTest::newRow("a number") << "1741168800000" << QDateTime();
        QTest::newRow("null") << "null" << QDateTime();
    }

    void datesReadOnlyIsoText()
    {
        QFETCH(QString, json);
        QFETCH(QDateTime, utc);
        const auto read = account_security::at(Json::parse(json.toStdString()));
        QCOMPARE(read.has_value(), utc.isValid());
        if (read) {
            // The result is handed out in local time, since the labels compare its calendar day
            // with the viewer's.
            QCOMPARE(read->timeSpec(), Qt::LocalTime);
            QCOMPARE(read->toUTC(), utc);
        }
    }

    // Shows where the readers are lenient and where they refuse. Ids may be numbers and an
    // unreadable date is dropped, but a field of the wrong type in a session or a Telegram state
    // fails the reading.
    void recordsReadStrictly()
    {
        // The older-looking key "provider" serves when "providerId" is absent, and the number 42
        // becomes the text "42".
        const auto account = LinkedAccount::fromJson(Json{{"provider", "google"}, {"accountId", 42}});
        QCOMPARE(account.providerId, QStringLiteral("google"));
        QCOMPARE(account.accountId.value_or(QString()), QStringLiteral("42"));
        QCOMPARE(LinkedAccount::fromJson(Json{{"providerId", 7}}).providerId, QStringLiteral("7"));
        QCOMPARE(LinkedAccount::fromJson(Json{{"providerId", nullptr}}).providerId, QString());

        // The session is current because its token equals the one passed in. The number given as a
        // date leaves createdAt unset without failing the record.
        const auto current = AuthSession::fromJson(Json{{"token", "abc"}, {"createdAt", 5}}, QStringLiteral("abc"));
        QVERIFY(current.isCurrent);
        QVERIFY(!current.createdAt);
        // Two empty tokens are equal, but an empty one names no session, so it must not be marked
        // as current.
        QVERIFY(!AuthSession::fromJson(Json{{"token", ""}}, QString()).isCurrent);
        QVERIFY_THROWS_EXCEPTION(FormatError, AuthSession::fromJson(Json{{"token", 5}}, std::nullopt));
        QVERIFY_THROWS_EXCEPTION(FormatError, AuthSession::fromJson(Json{{"ipAddress", true}}, std::nullopt));
        QVERIFY_THROWS_EXCEPTION(FormatError, TelegramStatus::fromJson(Json{{"available", 1}}));
        // A reply that is no object reads as all defaults, where a wrong type inside an object
        // throws.
        const auto none = TelegramStatus::fromJson(Json::array());
        QVERIFY(!none.available && !none.linked && !none.pending && !none.deepLink);
    }

    void arrangeDropsDeadAndOrders()
    {
        const QDateTime now = local(2026, 6, 10, 12, 0);
        // Covers each reason to drop or move a row. One session expires exactly at now, which
        // already counts as ended even though it is the current one; one has no token and could
        // not be revoked. The rest come as current, then newest first, then undated.
        QList<AuthSession> sessions{
            session("undated", std::nullopt),
            session("yesterday", local(2026, 6, 9, 9, 0)),
            session("expired-current", local(2026, 6, 10, 11, 0), true, now),
            session("today", local(2026, 6, 10, 10, 0)),
            session("", local(2026, 6, 10, 11, 30)),
            session("current", std::nullopt, true),
        };
        QStringList order;
        for (const AuthSession &s : arrangeSessions(sessions, now))
            order << s.token;
        QCOMPARE(order, (QStringList{"current", "today", "yesterday", "undated"}));
    }

    void methodsReplyShapes_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("providers");
        // The 7 in the middle is no account and is skipped; the entries around it are still read.
        const QString list = QStringLiteral(R"([{"providerId":"credential"},7,{"provider":"github"}])");
        QTest::newRow("bare list") << list << true << QStringList{"credential", "github"};
        QTest::newRow("under data") << QStringLiteral(R"({"data":%1})").arg(list) << true
                                    << QStringList{"credential", "github"};
        // A bare null means no methods, but null under "data" in the next row is a failure, so the
        // two are not treated alike.
        QTest::newRow("null") << "null" << true << QStringList{};
        QTest::newRow("data null") << R"({"data":null})" << false << QStringList{};
        QTest::newRow("items") << QStringLiteral(R"({"items":%1})").arg(list) << false << QStringList{};
        QTest::newRow("a text") << R"("credential")" << false << QStringList{};
    }

    // Puts the scripted reply in place after signing in and reads it through the real client, so
    // both the unwrapping and the reading of accounts are covered.
    void methodsReplyShapes()
    {
        QFETCH(QString, reply);
        QFETCH(bool, ok);
        QFETCH(QStringList, providers);
        signIn(kAda);
        m_service->script(QStringLiteral("/svc/api/auth/list-accounts"),
                          {Answer::withJson(Json::parse(reply.toStdString()))});
        const auto methods = settle(fetchSignInMethods(client()));
        QCOMPARE(methods.ok(), ok);
        if (!ok)
            return;
        QStringList got;
        for (const LinkedAccount &a : methods.value->accounts)
            got << a.providerId;
        QCOMPARE(got, providers);
        // None of these lists holds a Google account, so there is no reason to ask for an address.
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/auth/account-info")), 0);
    }

    // The address is an extra. Whatever is wrong with the reply, the result is just an empty
    // address.
    void googleAddressLookup_data()
    {
        QTest::addColumn<QString>("info");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("email");
        QTest::newRow("user") << R"({"user":{"email":"g@x.test"}})" << 200 << "g@x.test";
        QTest::newRow("data user") << R"({"data":{"user":{"email":"g@x.test"}}})" << 200 << "g@x.test";
        QTest::newRow("no at sign") << R"({"data":{"user":{"email":"x"}}})" << 200 << "";
        QTest::newRow("email a number") << R"({"user":{"email":5}})" << 200 << "";
        QTest::newRow("a list") << R"([])" << 200 << "";
        QTest::newRow("refused") << R"({"message":"no"})" << 500 << "";
    }

    // Two Google accounts are listed with numeric ids, to show which one is looked up and in what
    // form its id is sent.
    void googleAddressLookup()
    {
        QFETCH(QString, info);
        QFETCH(int, status);
        QFETCH(QString, email);
        signIn(kAda);
        m_service->script(QStringLiteral("/svc/api/auth/list-accounts"),
                          {Answer::withJson(Json::parse(R"([{"providerId":"google","accountId":1},
                                                            {"providerId":"google","accountId":2}])"))});
        m_service->script(QStringLiteral("/svc/api/auth/account-info"),
                          {Answer::withJson(Json::parse(info.toStdString()), status)});
        const auto methods = settle(fetchSignInMethods(client()));
        // Holds for the refused row too: a failed lookup must not fail the list of sign-in
        // methods.
        QVERIFY(methods.ok());
        QCOMPARE(methods.value->googleEmail.value_or(QString()), email);
        const auto asked = m_service->log(QStringLiteral("/svc/api/auth/account-info"));
        QCOMPARE(asked.size(), 1); // only the first Google account, and the lookup is never repeated
        // The id was the number 1 in the list and goes out as the text "1".
        QVERIFY(asked.first().json() == (Json{{"accountId", "1"}}));
    }

    void methodsOfTheStandInsAccounts()
    {
        signIn(kAda);
        // Ada has both methods at the start, which makes the unlinking below possible.
        auto ada = settle(fetchSignInMethods(client()));
        QVERIFY(ada.ok());
        QVERIFY(ada.value->hasPassword() && ada.value->hasGoogle());
        QCOMPARE(ada.value->googleEmail.value_or(QString()), QStringLiteral("ada.lindqvist@gmail.test"));

        // A password already set is refused; Google goes, since the password remains.
        const auto again = settleVoid(setInitialPassword(QStringLiteral("another-pass"), client()));
        // The refusal comes from the service as a conflict, and the existing password stays.
        QCOMPARE(statusOf(again), 409);
        QVERIFY(settleVoid(unlinkAccount(client())).ok());
        ada = settle(fetchSignInMethods(client()));
        QVERIFY(ada.value->hasPassword() && !ada.value->hasGoogle());
        // Two fetches but one lookup: the second list has no Google account any more.
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/auth/account-info")), 1);
    }

    void firstPasswordForGoogleOnly()
    {
        m_rig.reset();
        m_rig = std::make_unique<ClientRig>(m_service->origin());
        // Ben starts with Google alone, the opposite of Ada's case above.
        signIn(kBen);
        // The only method cannot be unlinked.
        const auto last = settleVoid(unlinkAccount(client()));
        // Refused as a bad request, since no way to sign in would remain.
        QCOMPARE(statusOf(last), 400);

        LogCapture log;
        // The leading blanks are part of the password. If they were trimmed on the way, the user
        // could not sign in with what was typed, so the body is compared with them in place.
        const QString secret = QStringLiteral("  leading-blanks-kept");
        QVERIFY(settleVoid(setInitialPassword(secret, client())).ok());
        QVERIFY(m_service->log(QStringLiteral("/svc/api/auth-helper/set-password")).last().json()
                == (Json{{"newPassword", "  leading-blanks-kept"}}));
        const auto ben = settle(fetchSignInMethods(client()));
        QVERIFY(ben.value->hasPassword() && ben.value->hasGoogle());
        // Searched without the blanks, so that a trimmed copy in the log would be found as well.
        QVERIFY(!log.contains(QStringLiteral("leading-blanks-kept")));

        QVERIFY(settleVoid(requestPasswordSetup(QString::fromLatin1(kBen.email), client())).ok());
        // An empty address is turned down with a 400 like any other bad request.
        const auto empty = settleVoid(requestPasswordSetup(QString(), client()));
        QCOMPARE(statusOf(empty), 400);
    }

    // The security writes are not sent again once they reached the service: a lost answer must
    // not send a second e-mail or spend another try.
    void securityWritesSentOnce_data()
    {
        // The number picks the call in the switch of securityWritesSentOnce(), so a row and its
        // case have to be changed together.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("which");
        QTest::newRow("set password") << "/svc/api/auth-helper/set-password" << 0;
        QTest::newRow("password setup") << "/svc/api/auth/email-otp/request-password-reset" << 1;
        QTest::newRow("unlink") << "/svc/api/auth/unlink-account" << 2;
        QTest::newRow("revoke") << "/svc/api/auth/revoke-session" << 3;
        QTest::newRow("revoke others") << "/svc/api/auth/revoke-other-sessions" << 4;
        QTest::newRow("start") << "/svc/api/account/email-change/start" << 5;
        QTest::newRow("verify current") << "/svc/api/account/email-change/verify-current" << 6;
        QTest::newRow("request new") << "/svc/api/account/email-change/request-new" << 7;
        QTest::newRow("confirm") << "/svc/api/account/email-change/confirm" << 8;
    }

    void securityWritesSentOnce()
    {
        QFETCH(QString, path);
        QFETCH(int, which);
        signIn(kAda);
        // Ordinary reads are tried again after a failure like this one, which makes it the right
        // answer to show that these writes are not.
        m_service->script(path, {Answer::withJson(Json{{"message", "busy"}}, 503)});
        QCoro::Task<void> call;
        // Each case only creates the task; one settle after the switch runs whichever was chosen.
        switch (which) {
        case 0: call = setInitialPassword(QStringLiteral("pass-word-9"), client()); break;
        case 1: call = requestPasswordSetup(QStringLiteral("a@b.test"), client()); break;
        case 2: call = unlinkAccount(client()); break;
        case 3: call = revokeSession(QStringLiteral("tok"), client()); break;
        case 4: call = revokeOtherSessions(client()); break;
        case 5: call = EmailChange::start(client()); break;
        case 6: call = EmailChange::verifyCurrent(QStringLiteral("123456"), client()); break;
        case 7: call = EmailChange::requestNew(QStringLiteral("n@b.test"), client()); break;
        // confirm() returns an address, so a small coroutine wraps it to fit the void task. It
        // takes the client as a parameter and captures nothing, because the lambda itself is gone
        // when the block ends, before the task has finished.
        default: {
            auto confirm = [](ApiClient &c) -> QCoro::Task<void> { co_await EmailChange::confirm(QStringLiteral("1"), c); };
            call = confirm(client());
        }
        }
        const auto out = settleVoid(std::move(call));
        // The failure has to be one that the service answered, not some other error. The text
        // gives the outcome and the request count if it is not.
        QVERIFY2(out.apiError().has_value(), qPrintable(QStringLiteral("ok %1 count %2").arg(out.ok()).arg(m_service->count(path))));
        QCOMPARE(m_service->count(path), 1);
    }

    // Follows sessions from creation to the end: listed in order, one revoked, all others revoked,
    // and last the client's own.
    void sessionsListedAndRevoked()
    {
        signIn(kAda);
        // A day is taken off in local time before the conversion, so that the label, which counts
        // local dates, says yesterday.
        const QString yesterday = QDateTime::currentDateTime().addDays(-1).toUTC().toString(Qt::ISODate);
        const QString twoDays = QDateTime::currentDateTimeUtc().addSecs(-48 * 3600).toString(Qt::ISODate);
        // A minute ago, so the third session has already expired when the list is read.
        const QString past = QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODate);
        const QStringList ada = mint("u-ada", Json::parse(QStringLiteral(R"([
            {"userAgent": "%1", "ipAddress": "2001:db8:85a3:1200:8a2e:370:7334:ab12", "updatedAt": "%2"},
            {"userAgent": "%3", "ipAddress": "203.0.113.24", "updatedAt": "%4"},
            {"userAgent": "okhttp/4.12.0", "updatedAt": "%4", "expiresAt": "%5"}])")
                                                              .arg(QLatin1String(kAndroid), yesterday,
                                                                   QLatin1String(kIphone), twoDays, past)
                                                              .toStdString()));
        // A session of someone else, used to show that Ada can neither end it nor sweep it away
        // with her own.
        const QStringList ben = mint("u-ben", Json::parse(R"([{"userAgent": "x"}])"));

        LogCapture log;
        auto sessions = settle(fetchSessions(client()));
        QVERIFY(sessions.ok());
        QCOMPARE(sessions.value->size(), 3); // the expired one is gone
        QVERIFY(sessions.value->at(0).isCurrent);
        QCOMPARE(sessions.value->at(0).lastActiveLabel(), QStringLiteral("Active now"));
        // The session of yesterday comes before the one from two days ago, right after the current
        // one.
        QCOMPARE(sessions.value->at(1).token, ada.at(0));
        QCOMPARE(sessions.value->at(1).label(), QStringLiteral("Chrome on Mobile"));
        QCOMPARE(sessions.value->at(1).lastActiveLabel(), QStringLiteral("Active yesterday"));
        QCOMPARE(sessions.value->at(2).label(), QStringLiteral("Safari on Mobile"));
        QVERIFY(sessions.value->at(2).lastActiveLabel().startsWith(QStringLiteral("Active on ")));

        // Another user's session is not the caller's to end.
        const auto foreign = settleVoid(revokeSession(ben.first(), client()));
        // Reported as not found, so the answer does not tell that such a session exists.
        QCOMPARE(statusOf(foreign), 404);
        QVERIFY(settleVoid(revokeSession(ada.at(0), client())).ok());
        QCOMPARE(settle(fetchSessions(client())).value->size(), 2);
        QVERIFY(settleVoid(revokeOtherSessions(client())).ok());
        sessions = settle(fetchSessions(client()));
        QCOMPARE(sessions.value->size(), 1);
        QVERIFY(sessions.value->first().isCurrent);
        // Ben's session outlived Ada's call to end all others.
        QCOMPARE(m_service->control("GET", QStringLiteral("/__control/accounts/sessions")).value("u-ben", 0), 1);

        // Ending the current session signs this client out.
        const QString own = sessions.value->first().token;
        QVERIFY(settleVoid(revokeSession(own, client())).ok());
        // The read itself succeeds and holds no token, which is how being signed out shows here.
        QVERIFY(!settle(fetchCurrentSessionToken(client())).value->has_value());
        // Ada's minted tokens and her own one must be absent from all that was logged since the
        // capture began.
        for (const QString &line : log.lines())
            for (const QString &token : ada + QStringList{own})
                QVERIFY2(!line.contains(token), qPrintable(line));
    }

    void sessionsReplyShapes_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("rows"); // -1: the call fails
        // The 3 is not an object and is skipped, leaving two rows.
        QTest::newRow("bare") << R"([{"token":"a"},{"token":"b"},3])" << 2;
        QTest::newRow("under data") << R"({"data":[{"token":"a"}]})" << 1;
        QTest::newRow("null") << "null" << 0;
        QTest::newRow("items") << R"({"items":[{"token":"a"}]})" << -1;
        // One session with a token of the wrong type fails the whole list; it is not skipped like
        // an entry that is no object.
        QTest::newRow("token a number") << R"([{"token":"a"},{"token":1}])" << -1;
        QTest::newRow("agent a flag") << R"([{"token":"a","userAgent":false}])" << -1;
    }

    // The same way through the real client as for the sign-in methods; a row count of -1 expects
    // the call to fail.
    void sessionsReplyShapes()
    {
        QFETCH(QString, reply);
        QFETCH(int, rows);
        signIn(kAda);
        m_service->script(QStringLiteral("/svc/api/auth/list-sessions"), {Answer::withJson(Json::parse(reply.toStdString()))});
        const auto sessions = settle(fetchSessions(client()));
        QCOMPARE(sessions.ok(), rows >= 0);
        if (rows >= 0)
            QCOMPARE(sessions.value->size(), rows);
    }

    void sessionsWithoutCurrentToken()
    {
        signIn(kAda);
        // The session reply arrives, but its token is a number and cannot be used. The list must
        // still come, just without a current row.
        m_service->script(QStringLiteral("/svc/api/auth/get-session"), {Answer::withJson(Json{{"session", {{"token", 5}}}})});
        const auto sessions = settle(fetchSessions(client()));
        QVERIFY(sessions.ok());
        QCOMPARE(sessions.value->size(), 1);
        QVERIFY(!sessions.value->first().isCurrent);
        // The list itself is not optional: when it keeps failing, so does the call.
        m_service->script(QStringLiteral("/svc/api/auth/list-sessions"), {Answer{.status = 500, .times = 10}});
        QVERIFY(!settle(fetchSessions(client())).ok());
    }

    // Takes the steps in their order and tries a wrong one before each right one. The refusals
    // must not spoil the change, as it goes on to the end.
    void emailChangeInOrder()
    {
        signIn(kAda);
        LogCapture log;
        QVERIFY(settleVoid(EmailChange::start(client())).ok());
        Json codes = flow("u-ada");
        QCOMPARE(codes["emailsSent"].get<int>(), 1);
        // Both codes are read at the start, before the new address is known; the fresh one is
        // needed only at the last step.
        const QString current = QString::fromStdString(codes["currentCode"].get<std::string>());
        const QString fresh = QString::fromStdString(codes["newCode"].get<std::string>());

        // Too early: the current address has not been confirmed yet, so the service answers with a
        // conflict.
        const auto early = settleVoid(EmailChange::requestNew(QStringLiteral("ada.new@quintaro.test"), client()));
        QCOMPARE(statusOf(early), 409);
        const auto wrong = settleVoid(EmailChange::verifyCurrent(QStringLiteral("000000"), client()));
        QCOMPARE(statusOf(wrong), 400);
        QVERIFY(settleVoid(EmailChange::verifyCurrent(current, client())).ok());

        // Ben's address is in use. The refusal sends no mail, as the count of 2 below shows: one
        // at the start and one for the address that was accepted.
        const auto taken = settleVoid(EmailChange::requestNew(QString::fromLatin1(kBen.email), client()));
        QCOMPARE(statusOf(taken), 409);
        QVERIFY(settleVoid(EmailChange::requestNew(QStringLiteral("ada.new@quintaro.test"), client())).ok());
        QCOMPARE(flow("u-ada")["emailsSent"].get<int>(), 2);

        const auto confirmed = settle(EmailChange::confirm(fresh, client()));
        QVERIFY(confirmed.ok());
        // The address comes from the service's reply, which lets the caller show it without
        // another request.
        QCOMPARE(confirmed.value->value_or(QString()), QStringLiteral("ada.new@quintaro.test"));
        // Read from a new request, to see that the account itself has changed and the address
        // counts as verified.
        const auto me = settle(client().getJson(QStringLiteral("/api/auth/get-session")));
        QCOMPARE(me.value->at("user").at("email").get<std::string>(), std::string("ada.new@quintaro.test"));
        QVERIFY(me.value->at("user").at("emailVerified").get<bool>());
        QVERIFY(!log.contains(current) && !log.contains(fresh));
    }

    // The loop stops at the first 429 or after six wrong codes, so the exact limit is left open as
    // long as it is reached by then.
    void emailChangeLimitsTries()
    {
        signIn(kAda);
        QVERIFY(settleVoid(EmailChange::start(client())).ok());
        int status = 0;
        for (int i = 0; i < 6 && status != 429; ++i)
            status = statusOf(settleVoid(EmailChange::verifyCurrent(QStringLiteral("999999"), client())));
        QCOMPARE(status, 429);
        // Even the right code is refused now, until a new start.
        const QString current = QString::fromStdString(flow("u-ada")["currentCode"].get<std::string>());
        QVERIFY(!settleVoid(EmailChange::verifyCurrent(current, client())).ok());
    }

    // A reply without an address is still a success, since the change was made; the caller gets an
    // empty value and has to cope with it.
    void confirmWithoutAddress()
    {
        signIn(kAda);
        m_service->script(QStringLiteral("/svc/api/account/email-change/confirm"), {Answer::withJson(Json{{"ok", true}})});
        const auto confirmed = settle(EmailChange::confirm(QStringLiteral("1"), client()));
        QVERIFY(confirmed.ok());
        QVERIFY(!confirmed.value->has_value());
    }

    // Scripts one reply after another and counts the status requests, to show when a claim is
    // content with its own answer and when it has to ask again.
    void telegramReplies()
    {
        signIn(kAda);
        const QString status = QStringLiteral("/svc/api/me/telegram");
        const QString claimPath = QStringLiteral("/svc/api/me/telegram/claim");
        // Limited to GET requests, the method that reading the status uses.
        m_service->script(status, {Answer::withJson(Json{{"available", true}, {"pending", true}})}, "GET");
        // This claim reply holds neither "available" nor "linked", so it is no full state. The
        // status is fetched instead, which is where pending comes from.
        m_service->script(claimPath, {Answer::withJson(Json{{"status", "pending"}})});
        auto claimed = settle(Telegram::claim(client()));
        QVERIFY(claimed.ok());
        QVERIFY(claimed.value->pending);
        QCOMPARE(m_service->count(status), 1);

        m_service->script(claimPath, {Answer::withJson(Json{{"available", true}, {"linked", true}})});
        claimed = settle(Telegram::claim(client()));
        QVERIFY(claimed.value->linked && claimed.value->available);
        // Still 1: the claim's reply was a state in itself and needed no second request.
        QCOMPARE(m_service->count(status), 1);

        // "linked" alone is enough to count as a state; "available" then keeps its default of
        // false.
        m_service->script(claimPath, {Answer::withJson(Json{{"linked", true}})});
        claimed = settle(Telegram::claim(client()));
        QVERIFY(claimed.value->linked && !claimed.value->available);

        // A list reads as an empty state without failing, as recordsReadStrictly() shows for the
        // reader alone.
        m_service->script(status, {Answer::withJson(Json::array())}, "GET");
        const auto all = settle(Telegram::status(client()));
        QVERIFY(all.ok() && !all.value->available);
        m_service->script(QStringLiteral("/svc/api/me/telegram/bind"), {Answer::withJson(Json{{"ok", true}})});
        QVERIFY(settleVoid(Telegram::bind(QStringLiteral("ada_l"), client())).ok());
        // A number where a flag belongs is a failure of reading, not of the request, and must
        // reach the caller as such.
        m_service->script(status, {Answer::withJson(Json{{"available", 1}})}, "GET");
        QVERIFY(failedReading(settle(Telegram::status(client()))));
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestSettingsApi)
#include "test_settings_api.moc"
