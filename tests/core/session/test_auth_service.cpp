// Who is signed in: restoring the session, signing in and out against the stand-in's accounts,
// and what each change of account clears.

#include "session_rig.h"

#include "support/log_capture.h"

#include "quintaro_qml_plugins.h"
#include "support/test_main.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

// Empty when the jar has no such cookie, which the tests use as the sign of no session.
QByteArray sessionCookie(CookieJar &jar)
{
    for (const auto &cookie : jar.cookies())
        if (cookie.name == "quintaro.session_token")
            return cookie.value;
    return {};
}

// Flushes first, so that a change still waiting in the jar reaches the keychain before it is read.
// A failed read and a missing entry both come back as nullopt.
std::optional<QString> storedCookies(SessionRig &rig)
{
    settle(rig.jar.flush());
    const auto read = settle(rig.secure.read(QString::fromLatin1(CookieJar::kSecureKey)));
    return read.value ? read.value->value : std::nullopt;
}

} // namespace

class TestAuthService : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandIn> m_service;

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    // Runs before each test and each data row. Request counts and scripted answers from the one
    // before would otherwise upset the exact counts checked below.
    void init() { m_service->reset(); }

    void restoreWithoutCookiesEndsRestoringAtOnce()
    {
        SessionRig rig(m_service->origin());
        int checks = 0;
        SlotScope launchCheck(AuthService::launchUpdateCheck(), [&checks] { ++checks; });
        QVERIFY(rig.auth.isRestoring());
        QSignalSpy changed(&rig.auth, &AuthService::changed);
        settle(rig.auth.restore());
        QVERIFY(!rig.auth.isRestoring());
        QVERIFY(!rig.auth.user());
        // The end of restoring is itself a change, so listeners hear of it once although there was
        // no user before or after.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(checks, 1);
        // The cache may still be loading when restore() returns, hence the polling.
        QTRY_VERIFY(rig.cache->isLoaded());
        // With no cookie stored there is no session to ask about, so the start costs no request.
        QCOMPARE(m_service->count("/svc/api/auth/get-session"), 0);
    }

    void restoreFindsTheStoredSession()
    {
        SessionRig first(m_service->origin());
        QVERIFY(first.signIn(kAda));
        // The second rig reads the keychain, so the cookie has to be written out by now and not
        // just sit in the first rig's jar.
        settle(first.jar.flush());

        SessionRig next(m_service->origin()); // the next run, same keychain
        settle(next.auth.restore()); // returns before the session check
        QTRY_VERIFY(next.auth.user());
        QVERIFY(!next.auth.isRestoring());
        QCOMPARE(next.auth.user()->id, QStringLiteral("u-ada"));
        QVERIFY(next.auth.user()->isPremium);
        QCOMPARE(next.auth.user()->memberSinceLabel(), std::optional(QStringLiteral("March 2024")));
    }

    void signInWithEmailAndPassword()
    {
        SessionRig rig(m_service->origin());
        QSignalSpy changed(&rig.auth, &AuthService::changed);
        QVERIFY(rig.signIn(kBen));
        QCOMPARE(rig.auth.user()->id, QStringLiteral("u-ben"));
        QCOMPARE(rig.auth.user()->email, std::optional(QStringLiteral("ben@quintaro.test")));
        QVERIFY(!rig.auth.user()->isPremium);
        QVERIFY(!rig.auth.isRestoring());
        QVERIFY(!sessionCookie(rig.jar).isEmpty());
        // One signal for the whole sign-in: listeners never see a user that is only partly filled
        // in.
        QCOMPARE(changed.count(), 1);
        const auto sent = m_service->log("/svc/api/auth/sign-in/email");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(dumpJson(sent.first().json()),
                 QByteArray(R"({"email":"ben@quintaro.test","password":"ben-pass-2"})"));
    }

    void aRefusedSignInReachesTheCaller()
    {
        SessionRig rig(m_service->origin());
        // settleVoid hands the failure back as an outcome, so the error can be looked at instead
        // of ending the test.
        const auto outcome = settleVoid(rig.auth.signIn(QString::fromLatin1(kAda.email), QStringLiteral("wrong")));
        const auto error = outcome.apiError();
        QVERIFY(error);
        QCOMPARE(error->status(), std::optional(401));
        QCOMPARE(error->message(), QStringLiteral("Invalid email or password"));
        QVERIFY(!rig.auth.user());
    }

    void signInWithoutAUserInTheAnswerAsksForTheSession()
    {
        SessionRig elsewhere(m_service->origin());
        QVERIFY(elsewhere.signIn(kAda));
        const QByteArray token = sessionCookie(elsewhere.jar);

        SessionRig rig(m_service->origin());
        m_service->script("/svc/api/auth/sign-in/email",
                          {Answer{.headers = {{"Set-Cookie", "quintaro.session_token=" + token + "; Path=/"}},
                                  .json = Json{{"redirect", false}}}});
        QVERIFY(rig.signIn(kAda));
        QCOMPARE(rig.auth.user()->id, QStringLiteral("u-ada"));
        // Counts both rigs. The first sign-in had its user in the answer and asked nothing more;
        // only the one without a user needed the session check.
        QCOMPARE(m_service->count("/svc/api/auth/get-session"), 1);
    }

    void signInWithoutAnySessionFails()
    {
        SessionRig rig(m_service->origin());
        // A successful answer with neither user nor cookie. The status alone must not count as
        // being signed in.
        m_service->script("/svc/api/auth/sign-in/email", {Answer::withJson(Json::object())});
        const auto outcome = settleVoid(rig.auth.signIn(QStringLiteral("a@b.test"), QStringLiteral("x")));
        const auto error = outcome.apiError();
        QVERIFY(error);
        QCOMPARE(error->message(), QStringLiteral("Signed in, but no session came back"));
        // The service refused nothing, so this error carries no HTTP status and no failure kind.
        QCOMPARE(error->status(), std::nullopt);
        QCOMPARE(error->failure(), ApiFailure::none);
    }

    // Three kinds of answer are told apart. A readable user replaces the current one, with its
    // fields taken from the top level when "user" is null. An answer without a user clears it. In
    // the last row isPremium is a text and not a boolean, so reading fails and Ada stays.
    void sessionAnswers_data()
    {
        QTest::addColumn<Json>("answer");
        QTest::addColumn<QString>("userAfter"); // "" for none
        QTest::addColumn<QString>("logged");
        QTest::newRow("user member") << Json{{"user", {{"id", "u9"}, {"name", "Nine"}}}} << "u9" << "";
        QTest::newRow("user null, email on the answer")
            << Json{{"user", nullptr}, {"id", "u8"}, {"email", "e@x.test"}} << "u8" << "";
        QTest::newRow("only a session")
            << Json{{"session", {{"id", "s"}}}} << "" << "[auth] get-session had no user; keys: [session]";
        QTest::newRow("null answer") << Json() << "" << "[auth] get-session had no user; keys: null";
        QTest::newRow("unreadable user keeps the previous one")
            << Json{{"user", {{"id", "u7"}, {"isPremium", "yes"}}}} << "u-ada" << "[auth] get-session failed: ";
    }
    void sessionAnswers()
    {
        QFETCH(Json, answer);
        QFETCH(QString, userAfter);
        QFETCH(QString, logged);
        SessionRig rig(m_service->origin());
        // Starts out signed in, so that a user who was kept ("u-ada") can be told from one who was
        // cleared ("").
        QVERIFY(rig.signIn(kAda));
        m_service->script("/svc/api/auth/get-session", {Answer::withJson(answer)});
        // Set up after the sign-in, so that only lines logged by the refresh are searched.
        LogCapture log;
        settle(rig.auth.refresh());
        QCOMPARE(rig.auth.user() ? rig.auth.user()->id : QString(), userAfter);
        if (!logged.isEmpty())
            QVERIFY2(log.contains(logged), qPrintable(log.lines().join('\n')));
        // An answer without a user signs out locally; the cookies stay.
        QVERIFY(!sessionCookie(rig.jar).isEmpty());
    }

    void refreshCanAskPastTheServicesCookieCache()
    {
        SessionRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        settle(rig.auth.refresh(true));
        const auto sent = m_service->log("/svc/api/auth/get-session");
        QCOMPARE(sent.last().query, QByteArray("disableCookieCache=true"));
    }

    // The jar, the local resume list and the catalogue cache are cleared, in that order,
    // before anyone hears that nobody is signed in; also when the service cannot be told.
    void signOutClearsInOrderBeforeNotifying_data()
    {
        QTest::addColumn<bool>("serviceDown");
        QTest::newRow("service answers") << false;
        QTest::newRow("service unreachable") << true;
    }
    void signOutClearsInOrderBeforeNotifying()
    {
        QFETCH(bool, serviceDown);
        SessionRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        settle(rig.cache->load());
        QVERIFY(*settle(rig.cache->put(QStringLiteral("https://x.test/svc/api/home"), Json{{"a", 1}})).value == false);
        ContinueWatching::Report report;
        report.contentId = 4;
        report.duration = 3600;
        report.position = 100;
        report.title = QStringLiteral("T");
        // Gives the resume list something to lose; its change signal is the first of the two
        // moments observed below.
        settle(rig.continueWatching.record(report));
        if (serviceDown)
            m_service->script("/svc/api/auth/sign-out", {Answer{.status = 503, .times = 3}});

        // The listeners look up the stored keys directly, so they see what is really left in
        // storage at that moment and not what the cache object believes.
        PrefStore *prefs = *settle(rig.storage.prefs()).value;
        QStringList seen;
        // Connected after the set-up, so only the sign-out is recorded. Each listener notes the
        // state at the instant of its signal, which turns the order of clearing into text that can
        // be compared.
        connect(&rig.continueWatching, &ContinueWatching::changed, this, [&] {
            seen << QStringLiteral("list cleared; jar %1; cache %2; user %3")
                        .arg(rig.jar.hasSession() ? "full" : "empty")
                        .arg(prefs->keys(QString::fromLatin1(CatalogueCache::kPrefix)).isEmpty() ? "empty" : "full")
                        .arg(rig.auth.user() ? "present" : "gone");
        });
        connect(&rig.auth, &AuthService::changed, this, [&] {
            seen << QStringLiteral("notified; cache %1; user %2")
                        .arg(prefs->keys(QString::fromLatin1(CatalogueCache::kPrefix)).isEmpty() ? "empty" : "full")
                        .arg(rig.auth.user() ? "present" : "gone");
        });
        settle(rig.auth.signOut());
        // When the list is cleared, the jar is already empty but the cache and the user are still
        // there. When the change is announced, both are gone, so no listener can act on leftovers
        // of the old account.
        QCOMPARE(seen, (QStringList{"list cleared; jar empty; cache full; user present",
                                    "notified; cache empty; user gone"}));
        QVERIFY(rig.continueWatching.entries().isEmpty());
        QCOMPARE(storedCookies(rig), std::nullopt);
        // The service hears of it once, after the fact, with the session that ended.
        QTRY_COMPARE(m_service->count("/svc/api/auth/sign-out"), 1);
        // The jar was emptied before this request went out, so the ended session's cookie must
        // have been set aside for it. Without the cookie the service could not tell which session
        // to end.
        QVERIFY(m_service->log("/svc/api/auth/sign-out").value(0).header("cookie").contains("quintaro.session_token="));
    }

    // A service that does not answer does not keep the viewer signed in meanwhile: the session
    // is gone from memory and the keychain before the service is even asked.
    void signOutDoesNotWaitForTheService()
    {
        SessionRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        QVERIFY(storedCookies(rig));
        m_service->hold("/svc/api/auth/sign-out");
        QSignalSpy changed(&rig.auth, &AuthService::changed);
        // Started but not awaited. The outcome is kept so that it can be checked once the service
        // lets go of the request.
        auto signingOut = captured(finished(rig.auth.signOut()));
        // The service holds the request; the viewer is signed out all the same.
        QTRY_COMPARE(m_service->count("/svc/api/auth/sign-out"), 1);
        QVERIFY(changed.count() >= 1);
        QVERIFY(!rig.auth.user());
        QVERIFY(!rig.jar.hasSession());
        // The keychain is checked while the request is still held, so a restart at this point
        // would not find the session either.
        QCOMPARE(storedCookies(rig), std::nullopt);
        // A sign-in does not wait for the service either.
        QVERIFY(rig.signIn(kBen));
        QCOMPARE(m_service->release("/svc/api/auth/sign-out"), 1);
        QVERIFY(QCoro::waitFor(std::move(signingOut)).ok());
        QCOMPARE(rig.auth.user()->id, QString::fromLatin1(kBen.id)); // nothing of the old session came back
        QCOMPARE(m_service->count("/svc/api/auth/sign-out"), 1);
    }

    // A sign-in answer that comes after a newer sign-in never puts its session in the jar.
    void aLateSignInDoesNotOverwriteANewerOne()
    {
        SessionRig rig(m_service->origin());
        // The first sign-in's answer is slow; the second is the service's own.
        m_service->script("/svc/api/auth/sign-in/email",
                          {Answer{.headers = {{"Set-Cookie", "quintaro.session_token=late-first; Path=/"}},
                                  .json = Json{{"user", {{"id", kAda.id}, {"email", kAda.email}}}},
                                  .delayMs = 1500}});
        auto first = captured(rig.signInTask(kAda));
        // Waits until the service has seen the first request. The slow scripted answer serves one
        // request only, and Ben's sign-in must not be the one to take it.
        QTRY_COMPARE(m_service->count("/svc/api/auth/sign-in/email"), 1);
        QVERIFY(rig.signIn(kBen));
        const QByteArray second = sessionCookie(rig.jar);
        QVERIFY(!second.isEmpty());
        // The overtaken caller is told that its sign-in failed, though the service accepted it,
        // because the account it asked for is not the one in use.
        QVERIFY(!QCoro::waitFor(std::move(first)).ok());
        QCOMPARE(sessionCookie(rig.jar), second);
        QCOMPARE(rig.auth.user()->id, QString::fromLatin1(kBen.id));
        // The keychain must agree with the jar, or the next start would restore the wrong session.
        QVERIFY(storedCookies(rig)->contains(QString::fromLatin1(second)));
    }

    // A session answer that arrives after the sign-out is dropped, and the cookie it set does
    // not bring the ended session back.
    void aLateAnswerAfterSignOutIsDropped_data()
    {
        QTest::addColumn<QString>("held");
        QTest::newRow("session check") << "/svc/api/auth/get-session";
        QTest::newRow("sign-in") << "/svc/api/auth/sign-in/email";
    }
    void aLateAnswerAfterSignOutIsDropped()
    {
        QFETCH(QString, held);
        SessionRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        m_service->hold(held);
        // Either request is left hanging at the service while the sign-out goes through, so its
        // answer is sure to come too late.
        auto pending = held.contains("sign-in") ? captured(rig.signInTask(kBen)) : captured(finished(rig.auth.refresh()));
        // Ada's own sign-in already counts as one on the sign-in path, so the held one is the
        // second. The session check has not been asked before.
        QTRY_COMPARE(m_service->count(held), held.contains("sign-in") ? 2 : 1);
        settle(rig.auth.signOut());
        QVERIFY(!rig.auth.user());
        QCOMPARE(m_service->release(held), 1);
        const auto outcome = QCoro::waitFor(std::move(pending));
        // A dropped refresh still ends normally, as its caller was promised nothing.
        QCOMPARE(outcome.ok(), !held.contains("sign-in")); // a dropped sign-in did not sign in
        QVERIFY(!rig.auth.user());
        QVERIFY(!rig.jar.hasSession());
        QCOMPARE(storedCookies(rig), std::nullopt);
        // Asks again now that the path is free. If the late answer had left a cookie behind, the
        // service would recognise it and a user would reappear.
        settle(rig.auth.refresh());
        QVERIFY(!rig.auth.user());
    }

    void theMemoryCacheIsEmptiedWhenTheAccountChanges()
    {
        SessionRig rig(m_service->origin());
        // Ten identical answers, more than the test can use up, so a request that gets past the
        // cache succeeds as well and only the count gives it away.
        m_service->script("/svc/api/me/things", {Answer{.json = Json{{"mine", true}}, .times = 10}});
        auto get = [&] { return settle(rig.client.getJson(QStringLiteral("/api/me/things"))).ok(); };
        QVERIFY(rig.signIn(kAda));
        QVERIFY(get());
        QVERIFY(get());
        // Two reads, one request: the second came from memory.
        QCOMPARE(m_service->count("/svc/api/me/things"), 1);
        settle(rig.auth.refresh()); // the same account: the cache stays
        QVERIFY(get());
        QCOMPARE(m_service->count("/svc/api/me/things"), 1);
        // Straight from Ada to Ben with no sign-out between. Ada's cached answer must not be
        // served to Ben, so the next read goes to the service and the count rises to 2.
        QVERIFY(rig.signIn(kBen));
        QVERIFY(get());
        QCOMPARE(m_service->count("/svc/api/me/things"), 2);
        settle(rig.auth.signOut());
        QVERIFY(get());
        // Signing out is a change of account too: the third request shows that Ben's answer was
        // dropped.
        QCOMPARE(m_service->count("/svc/api/me/things"), 3);
    }

    void applyLocalReplacesTheUserWithoutARequest()
    {
        SessionRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        // Noted after the sign-in, so that its requests do not count against applyLocal.
        const int requests = m_service->log("/svc/api/auth").size();
        QSignalSpy changed(&rig.auth, &AuthService::changed);
        AuthUser::Changes changes;
        // Only the field set here differs in the copy; the rest of the user is carried over.
        changes.trailerAutoplay = false;
        rig.auth.applyLocal(rig.auth.user()->copyWith(changes));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!rig.auth.user()->trailerAutoplay);
        QCOMPARE(m_service->log("/svc/api/auth").size(), requests);
    }

    void viewsReachTheSessionThroughQml()
    {
        // No rig here: the QML names lead to the process-wide services, where nobody has signed
        // in.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import Quintaro.Session
            QtObject {
                property bool signedIn: AuthService.signedIn
                property bool restoring: AuthService.restoring
                property string name: AuthService.user.name
                property bool marked: InteractionsStore.has("watched", 5)
                property int revision: InteractionsStore.revision
            })",
                          QUrl(QStringLiteral("inline.qml")));
        // create() hands the object to the caller. It is declared after the engine and so
        // destroyed before it, as an object of that engine must be.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("signedIn").toBool(), false);
        // Restoring is true from the start and ends only when restore() has run, which does not
        // happen here. Views can therefore tell "not known yet" from "signed out".
        QCOMPARE(object->property("restoring").toBool(), true);
        // With no user the name reads as an empty text, and the component is still created.
        QCOMPARE(object->property("name").toString(), QString());
        QCOMPARE(object->property("marked").toBool(), false);
    }
};

QUINTARO_TEST_MAIN(TestAuthService)
#include "test_auth_service.moc"
