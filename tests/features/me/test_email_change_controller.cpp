// The e-mail change steps against the stand-in: the codes read through its control route, the
// failure texts with the step kept, one e-mail per start, and answers dropped once closed.

#include "support/client_rig.h"
#include "features/me/widgets/email_change_controller.h"
#include "support/stand_in.h"

#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

using Answer = StandIn::Answer;

class TestEmailChangeController : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<ClientRig> m_rig;

    void signIn(const TestAccount &account)
    {
        const Json body{{"email", account.email}, {"password", account.password}};
        QVERIFY(settle(m_rig->api().postJson(QStringLiteral("/api/auth/sign-in/email"), body)).ok());
    }

    // Reads a code of the running change by its key: currentCode once the start has been answered,
    // newCode once a new address was accepted. The flow is const, so a missing key is not added;
    // wait for busy() to end before asking.
    QString code(const char *which)
    {
        const Json flow = m_service->control("GET", QStringLiteral("/__control/accounts/email-change?user=u-ada"));
        return QString::fromStdString(flow[which].get<std::string>());
    }

    int emailsSent()
    {
        return m_service->control("GET", QStringLiteral("/__control/accounts/email-change?user=u-ada"))["emailsSent"]
            .get<int>();
    }

    // Returns with the start request still under way, so callers wait for busy() themselves. The
    // controller holds the address of the rig's client and must be gone before cleanup() drops the
    // rig, which a local of the test is.
    std::unique_ptr<EmailChangeController> opened(const QString &email = QString::fromLatin1(kAda.email))
    {
        auto controller = std::make_unique<EmailChangeController>();
        controller->setClient(&m_rig->api());
        controller->setEmail(email);
        controller->start();
        return controller;
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }

    void init()
    {
        // Exact request counts are compared below, so whatever an earlier test left behind has to
        // be cleared before the new client signs in.
        m_service->reset();
        m_rig = std::make_unique<ClientRig>(m_service->origin());
        signIn(kAda);
    }

    void cleanup() { m_rig.reset(); }

    void changesInThreeSteps()
    {
        auto sheet = opened();
        QSignalSpy changed(sheet.get(), &EmailChangeController::emailChanged);
        QSignalSpy snacks(sheet.get(), &EmailChangeController::snack);
        QSignalSpy closing(sheet.get(), &EmailChangeController::closeRequested);
        QVERIFY(sheet->busy());
        sheet->submit(); // nothing goes while the first code is on its way
        QCOMPARE(sheet->title(), QStringLiteral("Confirm it is you"));
        QCOMPARE(sheet->subtitle(), QStringLiteral("We sent a code to ad•••@quintaro.test."));
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->busy(), 20000);
        QCOMPARE(emailsSent(), 1);
        // Had the early submit() above reached the service, it would be counted here.
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/account/email-change/verify-current")), 0);

        // A wrong code keeps the step and empties the field.
        sheet->setCode(QStringLiteral("000000"));
        sheet->submit();
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->busy(), 20000);
        QCOMPARE(sheet->step(), int(EmailChangeController::VerifyCurrent));
        QCOMPARE(sheet->code(), QString());
        // The second argument marks a failure: true here, false for the closing "Email updated".
        // takeFirst() also empties the spy, so a stray snack would show up in the next comparison.
        QCOMPARE(snacks.takeFirst(), (QVariantList{QStringLiteral("Wrong code"), true}));

        sheet->setCode(QStringLiteral(" ") + code("currentCode") + QStringLiteral(" "));
        sheet->submit();
        // The step is awaited before busy(), because busy() ends after a refusal too and would not
        // show that the code was taken.
        QTRY_COMPARE_WITH_TIMEOUT(sheet->step(), int(EmailChangeController::NewEmail), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->busy(), 20000);
        QCOMPARE(sheet->title(), QStringLiteral("Your new address"));
        QCOMPARE(sheet->buttonText(), QStringLiteral("Continue"));

        // An address in use: the address stays, the step too.
        sheet->setAddress(QString::fromLatin1(kBen.email));
        sheet->submit();
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->busy(), 20000);
        QCOMPARE(snacks.takeFirst(), (QVariantList{QStringLiteral("Couldn't send the code"), true}));
        QCOMPARE(sheet->step(), int(EmailChangeController::NewEmail));
        QCOMPARE(sheet->address(), QString::fromLatin1(kBen.email));

        sheet->setAddress(QStringLiteral("  adele@quintaro.test "));
        sheet->submit();
        QTRY_COMPARE_WITH_TIMEOUT(sheet->step(), int(EmailChangeController::VerifyNew), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->busy(), 20000);
        // The text equals that of the first step, as both addresses begin with "ad" and share the
        // domain; the step is what tells them apart.
        QCOMPARE(sheet->subtitle(), QStringLiteral("We sent a code to ad•••@quintaro.test."));
        QCOMPARE(sheet->buttonText(), QStringLiteral("Change email"));

        // A wrong final code: still at the last step, and a new one can be sent.
        sheet->setCode(QStringLiteral("1"));
        sheet->submit();
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->busy(), 20000);
        QCOMPARE(snacks.takeFirst(), (QVariantList{QStringLiteral("Wrong code"), true}));
        QCOMPARE(sheet->step(), int(EmailChangeController::VerifyNew));
        QCOMPARE(sheet->code(), QString());

        sheet->setCode(code("newCode"));
        sheet->submit();
        // The rest is read without waiting: the close request, the snack and the closed state must
        // be in place once the signal has been seen.
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 20000);
        QCOMPARE(changed.first().first().toString(), QStringLiteral("adele@quintaro.test"));
        QCOMPARE(closing.size(), 1);
        QCOMPARE(snacks.takeFirst(), (QVariantList{QStringLiteral("Email updated"), false}));
        QVERIFY(!sheet->isOpen());
        // One for the start and one for adele; the address in use and the two wrong codes sent
        // nothing.
        QCOMPARE(emailsSent(), 2);
    }

    // An empty address masks to nothing, without bullets. The closing wait lets the start finish
    // before the sheet and its client go.
    void subtitleOfAnEmptyAddress()
    {
        auto sheet = opened(QString());
        QCOMPARE(sheet->subtitle(), QStringLiteral("We sent a code to ."));
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->busy(), 20000);
    }

    // After a failed start busy() stays true beside startFailed(), which is what blocks submit().
    // Waiting for busy() to end would therefore time out here. The start count of 1 shows that the
    // 429 is not tried again.
    void failedStartShowsOnlyTheText()
    {
        m_service->script(QStringLiteral("/svc/api/account/email-change/start"),
                          {Answer::withJson(Json{{"message", "slow down"}}, 429)});
        auto sheet = opened();
        QTRY_VERIFY_WITH_TIMEOUT(sheet->startFailed(), 20000);
        QVERIFY(sheet->busy());
        QCOMPARE(sheet->subtitle(), QStringLiteral("Couldn't send the code. Close and try again."));
        sheet->submit();
        QVERIFY(syncRequests(m_rig->api()));
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/account/email-change/verify-current")), 0);
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/account/email-change/start")), 1);
    }

    void confirmWithoutAddressUsesTheTypedOne()
    {
        auto sheet = opened();
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->busy(), 20000);
        sheet->setCode(code("currentCode"));
        sheet->submit();
        QTRY_COMPARE_WITH_TIMEOUT(sheet->step(), int(EmailChangeController::NewEmail), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->busy(), 20000);
        sheet->setAddress(QStringLiteral(" new@quintaro.test"));
        sheet->submit();
        QTRY_COMPARE_WITH_TIMEOUT(sheet->step(), int(EmailChangeController::VerifyNew), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->busy(), 20000);
        // The scripted confirm names no address, so emailChanged has to carry the one typed
        // earlier, without its leading blank. It also accepts "123", which is not the code the
        // service issued.
        m_service->script(QStringLiteral("/svc/api/account/email-change/confirm"), {Answer::withJson(Json{{"ok", true}})});
        QSignalSpy changed(sheet.get(), &EmailChangeController::emailChanged);
        sheet->setCode(QStringLiteral("123"));
        sheet->submit();
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 20000);
        QCOMPARE(changed.first().first().toString(), QStringLiteral("new@quintaro.test"));
    }

    void closedSheetDropsTheAnswer()
    {
        auto sheet = opened();
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->busy(), 20000);
        const QString path = QStringLiteral("/svc/api/account/email-change/verify-current");
        m_service->hold(path);
        QSignalSpy snacks(sheet.get(), &EmailChangeController::snack);
        sheet->setCode(QStringLiteral("000000"));
        sheet->submit();
        // The request must have arrived before the sheet closes; otherwise there would be no held
        // answer to drop, and release() below would not return 1.
        QTRY_COMPARE_WITH_TIMEOUT(m_service->count(path), 1, 20000);
        sheet->close();
        QCOMPARE(m_service->release(path), 1);
        QVERIFY(syncRequests(m_rig->api()));
        // The same wrong code gives a "Wrong code" snack in changesInThreeSteps(), so an empty spy
        // means the answer was dropped.
        QCOMPARE(snacks.size(), 0);
        QCOMPARE(sheet->step(), int(EmailChangeController::VerifyCurrent));
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestEmailChangeController)
#include "test_email_change_controller.moc"
