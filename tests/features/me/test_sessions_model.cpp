// The sessions card's rows against the stand-in: texts and opaque keys only (no token in a role),
// revoking by key, and ending the other sessions.

#include "support/client_rig.h"
#include "features/me/widgets/sessions_model.h"
#include "support/stand_in.h"

#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

class TestSessionsModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<ClientRig> m_rig;

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }

    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<ClientRig>(m_service->origin());
        const Json body{{"email", kAda.email}, {"password", kAda.password}};
        QVERIFY(settle(m_rig->api().postJson(QStringLiteral("/api/auth/sign-in/email"), body)).ok());
    }

    void cleanup() { m_rig.reset(); }

    void rowsCarryNoToken()
    {
        const Json minted = m_service->control(
            "POST", QStringLiteral("/__control/accounts/sessions/mint"),
            Json{{"user", "u-ada"},
                 {"sessions", Json::array({Json{{"userAgent", "Mozilla/5.0 (iPhone) Safari/604.1"}, {"ipAddress", "203.0.113.24"}},
                                           Json{{"userAgent", "okhttp/4.12.0"}}})}});
        QStringList tokens;
        for (const Json &t : minted["tokens"])
            tokens << QString::fromStdString(t.get<std::string>());

        SessionsModel model;
        model.setClient(&m_rig->api());
        model.reload();
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 3, 20000);
        QVERIFY(!model.loading() && !model.failed() && model.hasCurrent());
        const auto row = [&](int r, int role) { return model.data(model.index(r), role); };
        QVERIFY(row(0, SessionsModel::CurrentRole).toBool());
        QCOMPARE(row(0, SessionsModel::ActiveRole).toString(), QStringLiteral("Active now"));
        for (int r = 0; r < model.rowCount(); ++r)
            for (int role : model.roleNames().keys())
                for (const QString &token : tokens)
                    QVERIFY(!row(r, role).toString().contains(token));

        int phone = -1;
        for (int r = 0; r < model.rowCount(); ++r)
            if (row(r, SessionsModel::LabelRole).toString() == QLatin1String("Safari on Mobile"))
                phone = r;
        QVERIFY(phone > 0);
        QCOMPARE(row(phone, SessionsModel::AddressRole).toString(), QStringLiteral("203.0.113.24"));
        QSignalSpy finished(&model, &SessionsModel::finished);
        model.revoke(row(phone, SessionsModel::KeyRole).toInt());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QVERIFY(finished.takeFirst().first().toBool());
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/auth/revoke-session")).last().json()["token"].get<std::string>(),
                 tokens.first().toStdString());

        model.revoke(9999); // a key of no row
        QCOMPARE(finished.size(), 1);
        QVERIFY(!finished.takeFirst().first().toBool());

        model.revokeOthers();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 1, 20000);
        QVERIFY(model.data(model.index(0), SessionsModel::CurrentRole).toBool());
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestSessionsModel)
#include "test_sessions_model.moc"
