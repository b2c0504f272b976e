// The sign-in methods card's actions against the stand-in: the new-password dialog's rule, a
// first password (set, already there, the e-mail route after a 404 and its refusal, a transport
// failure), unlinking Google, and the loader the two account cards share.

#include "support/client_rig.h"
#include "features/me/widgets/sign_in_methods_actions.h"
#include "features/me/widgets/me_settings/me_settings_tab_controller.h"
#include "support/log_capture.h"
#include "support/stand_in.h"

#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

const QString kSetPassword = QStringLiteral("/svc/api/auth-helper/set-password");
const QString kPasswordByEmail = QStringLiteral("/svc/api/auth/email-otp/request-password-reset");
const QString kUnlink = QStringLiteral("/svc/api/auth/unlink-account");

} // namespace

class TestSignInMethodsActions : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Declared after the service, so it is destroyed first and the client never outlives the
    // server it talks to.
    std::unique_ptr<ClientRig> m_rig;

    // A failed check in here marks the test as failed but returns only from this helper, so the
    // calling test still runs on.
    void signIn(const TestAccount &account)
    {
        const Json body{{"email", account.email}, {"password", account.password}};
        QVERIFY(settle(m_rig->api().postJson(QStringLiteral("/api/auth/sign-in/email"), body)).ok());
    }

    Json methodsOf(const char *user)
    {
        return m_service->control("GET", QStringLiteral("/__control/accounts/methods?user=%1").arg(QLatin1String(user)));
    }

    // Runs one action and waits until it is no longer busy; returns its messages.
    QList<QStringList> run(SignInMethodsActions &actions, const std::function<void()> &act)
    {
        // The spy has to exist before act() runs, or a message raised during the call itself would
        // be missed.
        QSignalSpy messages(&actions, &SignInMethodsActions::message);
        act();
        // The condition is tested at once, so the action must already be busy when act() returns.
        // A timeout only warns, because QVERIFY uses a plain return and can't stand in a function
        // that returns a list; the callers' comparisons then fail.
        if (!QTest::qWaitFor([&] { return !actions.busy(); }, 20000))
            qWarning("the action did not end");
        QList<QStringList> out;
        // A message carries three strings: the kind ("success" or "error"), a title and a detail
        // that may be empty.
        for (const QList<QVariant> &m : messages)
            out << QStringList{m.at(0).toString(), m.at(1).toString(), m.at(2).toString()};
        return out;
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }

    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<ClientRig>(m_service->origin());
    }

    void cleanup() { m_rig.reset(); }

    void dialogRule_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeated");
        QTest::addColumn<QString>("problem");
        QTest::newRow("seven") << "abcdefg" << "abcdefg" << "At least 8 characters.";
        QTest::newRow("empty") << "" << "" << "At least 8 characters.";
        // Only the case of the last letter differs, so the comparison is case-sensitive.
        QTest::newRow("mismatch") << "abcdefgh" << "abcdefgH" << "Those passwords don't match.";
        QTest::newRow("eight") << "abcdefgh" << "abcdefgh" << "";
        // Blanks count as characters and are not trimmed: two blanks and six letters make the
        // eight that are needed.
        QTest::newRow("leading blanks") << "  abcdef" << "  abcdef" << "";
        // The length rule looks at the first field alone: it has nine characters, and the seven of
        // the repeated one give a mismatch, not a length problem.
        QTest::newRow("blanks differ") << "  abcdefg" << "abcdefg" << "Those passwords don't match.";
        // Four emoji are eight UTF-16 units but four characters.
        QTest::newRow("four emoji") << "\U0001F600\U0001F600\U0001F600\U0001F600"
                                    << "\U0001F600\U0001F600\U0001F600\U0001F600" << "At least 8 characters.";
    }

    void dialogRule()
    {
        QFETCH(QString, password);
        QFETCH(QString, repeated);
        QFETCH(QString, problem);
        QCOMPARE(SignInMethodsActions::passwordProblem(password, repeated), problem);
    }

    void firstPassword_data()
    {
        QTest::addColumn<int>("answer"); // the set-password answer: 0 the stand-in's own, -1 dropped
        QTest::addColumn<QString>("email");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<bool>("reloads");
        QTest::addColumn<int>("emailRequests");
        const QString host = SignInMethodsActions::siteHost();
        const QString tryAgain = QStringLiteral("Try again in a moment.");
        QTest::newRow("set") << 0 << "ben@quintaro.test"
                             << QStringList{"success", "Password set", "You can now sign in with your email too."}
                             << true << 0;
        // A 409 means the goal is already reached, so it counts as success and reloads the
        // methods.
        QTest::newRow("already there") << 409 << "ben@quintaro.test"
                                       << QStringList{"success", "You already have a password", ""} << true << 0;
        // Only the 404 leads on to the e-mail route. It succeeds without a reload, since the
        // password does not exist until the user finishes on the site.
        QTest::newRow("by e-mail") << 404 << "ben@quintaro.test"
                                   << QStringList{"success", "Code sent", "Finish creating your password at " + host + "."}
                                   << false << 1;
        // The stand-in refuses an empty address with 400.
        QTest::newRow("by e-mail, no address")
            << 404 << "" << QStringList{"error", "Couldn't start password setup", tryAgain} << false << 1;
        // Other failures stop here: no e-mail is requested, and the title differs from that of a
        // failed e-mail route.
        QTest::newRow("refused") << 503 << "ben@quintaro.test"
                                 << QStringList{"error", "Couldn't set the password", tryAgain} << false << 0;
        QTest::newRow("dropped") << -1 << "ben@quintaro.test"
                                 << QStringList{"error", "Couldn't set the password", tryAgain} << false << 0;
    }

    void firstPassword()
    {
        QFETCH(int, answer);
        QFETCH(QString, email);
        QFETCH(QStringList, said);
        QFETCH(bool, reloads);
        QFETCH(int, emailRequests);
        signIn(kBen);
        if (answer > 0)
            m_service->script(kSetPassword, {Answer::withJson(Json{{"message", "scripted"}}, answer)});
        else if (answer < 0)
            m_service->script(kSetPassword, {Answer{.body = "{\"status\":", .closeAfter = 1}});
        SignInMethodsActions actions;
        actions.setClient(&m_rig->api());
        actions.setProperty("email", email);
        QSignalSpy reload(&actions, &SignInMethodsActions::reloadRequested);
        // Capturing starts before the action, so that the check at the end sees what was logged
        // while it ran.
        LogCapture log;
        // The leading blanks show that the password is sent untrimmed; the logged request body
        // below must equal it exactly.
        const QString password = QStringLiteral("  secret-with-blanks");
        const auto messages = run(actions, [&] { actions.setPassword(password); });
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first(), said);
        QCOMPARE(reload.size(), reloads ? 1 : 0);
        // One request in every row, the 503 and the dropped connection included: setting a
        // password is not repeated on failure.
        QCOMPARE(m_service->count(kSetPassword), 1);
        QCOMPARE(m_service->log(kSetPassword).first().json()["newPassword"].get<std::string>(), password.toStdString());
        QCOMPARE(m_service->count(kPasswordByEmail), emailRequests);
        // The log is read only where a request is expected, since first() needs a list that is not
        // empty.
        if (emailRequests)
            QCOMPARE(QString::fromStdString(m_service->log(kPasswordByEmail).first().json()["email"].get<std::string>()),
                     email);
        // The search text leaves out the leading blanks, so a trimmed copy of the password in the
        // log would be found as well.
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(QLatin1String("secret-with-blanks")), qPrintable(line));
    }

    void unlinkingGoogle()
    {
        signIn(kAda);
        SignInMethodsActions actions;
        actions.setClient(&m_rig->api());
        QSignalSpy reload(&actions, &SignInMethodsActions::reloadRequested);
        QSignalSpy busy(&actions, &SignInMethodsActions::busyChanged);
        auto messages = run(actions, [&] { actions.unlinkGoogle(); });
        // Two changes: busy goes on once and off once.
        QCOMPARE(busy.size(), 2);
        QCOMPARE(messages, (QList<QStringList>{{"success", "Google unlinked", ""}}));
        QCOMPARE(reload.size(), 1);
        // ada starts with Google and a password, so one method is left.
        QCOMPARE(methodsOf("u-ada").size(), 1u);
        QCOMPARE(m_service->log(kUnlink).first().json()["providerId"].get<std::string>(), std::string("google"));

        // Nothing left to unlink: the stand-in refuses; a 503 reaches it once.
        messages = run(actions, [&] { actions.unlinkGoogle(); });
        QCOMPARE(messages, (QList<QStringList>{{"error", "Failed to unlink Google", ""}}));
        m_service->script(kUnlink, {Answer{.status = 503}});
        // Earlier unlinks in this test are already in the count, so the check below compares with
        // this value and not with 1.
        const int sent = m_service->count(kUnlink);
        messages = run(actions, [&] { actions.unlinkGoogle(); });
        QCOMPARE(messages.first().at(1), QStringLiteral("Failed to unlink Google"));
        QCOMPARE(m_service->count(kUnlink), sent + 1);
        // This spy spans all three runs, unlike the one inside run(): only the first, successful
        // unlink asked for a reload.
        QCOMPARE(reload.size(), 1);
    }

    void loaderKeepsTheOlderMethodsOnAFailure()
    {
        signIn(kAda);
        MeSettingsTabController loader;
        loader.setClient(&m_rig->api());
        // Null means that nothing has been loaded yet, which is what the waits below rely on.
        QVERIFY(loader.methods().isNull());
        loader.loadMethods();
        QTRY_VERIFY_WITH_TIMEOUT(!loader.methods().isNull(), 20000);
        QVariantMap methods = loader.methods().toMap();
        QVERIFY(methods.value("hasGoogle").toBool());
        QVERIFY(methods.value("hasPassword").toBool());
        QCOMPARE(methods.value("googleEmail").toString(), QStringLiteral("ada.lindqvist@gmail.test"));
        QVERIFY(!loader.methodsFailed());

        // The 500 is scripted for three answers, so a client that asks again up to twice still
        // ends in failure.
        m_service->script(QStringLiteral("/svc/api/auth/list-accounts"), {Answer{.status = 500, .times = 3}});
        loader.loadMethods();
        // methodsFailed() was false just above, so only the second load can end this wait.
        QTRY_VERIFY_WITH_TIMEOUT(loader.methodsFailed(), 20000);
        QCOMPARE(loader.methods().toMap(), methods);

        // ben: Google only, with its address.
        m_rig = std::make_unique<ClientRig>(m_service->origin());
        signIn(kBen);
        // A new controller starts with null methods, so the wait below can't be satisfied by ada's
        // older answer.
        MeSettingsTabController ben;
        ben.setClient(&m_rig->api());
        ben.loadMethods();
        QTRY_VERIFY_WITH_TIMEOUT(!ben.methods().isNull(), 20000);
        methods = ben.methods().toMap();
        QVERIFY(methods.value("hasGoogle").toBool());
        QVERIFY(!methods.value("hasPassword").toBool());
    }

    // The tab closed before the methods answer: the late answer changes nothing and raises nothing;
    // an address changed during the visit stands for the account's own.
    void aClosedTabDropsTheLateAnswer()
    {
        signIn(kAda);
        // Held by pointer so that the test can destroy the tab while its request is still open.
        auto tab = std::make_unique<MeSettingsTabController>();
        tab->setClient(&m_rig->api());
        tab->setUserEmail(QStringLiteral("ada@quintaro.test"));
        QCOMPARE(tab->email(), QStringLiteral("ada@quintaro.test"));
        tab->setChangedEmail(QStringLiteral("ada@new.test"));
        QCOMPARE(tab->email(), QStringLiteral("ada@new.test"));
        MeSettingsTabController bare;
        QCOMPARE(bare.email(), QString());

        // The hold must be in place before loadMethods(), or the answer could arrive while the tab
        // still exists.
        m_service->hold(QStringLiteral("/svc/api/auth/list-accounts"));
        tab->loadMethods();
        QTRY_COMPARE_WITH_TIMEOUT(m_service->count(QStringLiteral("/svc/api/auth/list-accounts")), 1, 20000);
        tab.reset();
        // Exactly one held answer is let go, and only after the tab is gone; the rig stays alive
        // to receive it.
        QCOMPARE(m_service->release(QStringLiteral("/svc/api/auth/list-accounts")), 1);
        QVERIFY(syncRequests(m_rig->api()));
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestSignInMethodsActions)
#include "test_sign_in_methods_actions.moc"
