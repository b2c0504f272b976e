// The sessions card's state against the stand-in: rows carry texts and opaque keys only (no token
// in a role or a message), the question before ending a session (with and without a known current
// session), ending one and ending all others (kept current row, reload, failed reload), load
// failures with and without an older list, and the retry.

#include "support/client_rig.h"
#include "features/me/widgets/sessions_model.h"
#include "support/log_capture.h"
#include "support/stand_in.h"

#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

// The label rules read this as Safari on Mobile, the text that tests use to find the row.
constexpr char kModelIphone[] = "Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) Version/17.5 Mobile/15E148 Safari/604.1";
// Paths as the service logs them. The second is the session route, from which the model learns
// which token is its own; without that answer it can mark no row as current.
const QString kList = QStringLiteral("/svc/api/auth/list-sessions");
const QString kToken = QStringLiteral("/svc/api/auth/get-session");

} // namespace

// Signing in during init() creates Ada's first session, the current one. Row counts below are
// therefore the minted sessions plus one.
class TestSessionsModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<ClientRig> m_rig;

    // Has the service create further sessions for the signed-in user and returns their tokens in
    // the order of the request. The first token thus belongs to the first agent given, which the
    // revoke test relies on.
    QStringList mint(const Json &sessions)
    {
        const Json minted = m_service->control("POST", QStringLiteral("/__control/accounts/sessions/mint"),
                                               Json{{"user", "u-ada"}, {"sessions", sessions}});
        QStringList tokens;
        for (const Json &t : minted["tokens"])
            tokens << QString::fromStdString(t.get<std::string>());
        return tokens;
    }

    // Loads the model and returns once it has either a list or a failure. A timeout here leaves
    // only this helper, not the calling test, so callers check the state they need themselves. The
    // limit is long because failed reads are tried again before they count.
    void model(SessionsModel &m)
    {
        m.setClient(&m_rig->api());
        m.load();
        QTRY_VERIFY_WITH_TIMEOUT(m.loaded() || m.loadFailed(), 20000);
    }

    static QVariant row(SessionsModel &m, int r, int role) { return m.data(m.index(r), role); }

    // Finds the first row with this label, or -1. The tests look rows up by label because the
    // model orders the list itself.
    static int rowOf(SessionsModel &m, const QString &label)
    {
        for (int r = 0; r < m.rowCount(); ++r)
            if (row(m, r, SessionsModel::LabelRole).toString() == label)
                return r;
        return -1;
    }

    // The current token cannot be read (each of the client's three tries fails): the list comes
    // back with no row marked current.
    void hideCurrentToken(int times) { m_service->script(kToken, {Answer{.status = 500, .times = times}}); }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }

    // Signs in over the plain route, with the reset first so that the session is created in the
    // fresh state.
    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<ClientRig>(m_service->origin());
        const Json body{{"email", kAda.email}, {"password", kAda.password}};
        QVERIFY(settle(m_rig->api().postJson(QStringLiteral("/api/auth/sign-in/email"), body)).ok());
    }

    void cleanup() { m_rig.reset(); }

    // A user with a single session sees just the current row, marked as active now.
    void oneSessionIsThisDevice()
    {
        SessionsModel m;
        model(m);
        QVERIFY(m.loaded());
        QCOMPARE(m.count(), 1); // the card shows no "All"
        QVERIFY(m.hasCurrent());
        QVERIFY(row(m, 0, SessionsModel::CurrentRole).toBool());
        QCOMPARE(row(m, 0, SessionsModel::ActiveRole).toString(), QStringLiteral("Active now"));
    }

    void endingOneAsksThenRemovesItsRows()
    {
        // Three agents for three labels: a phone with an address, a library that names no browser,
        // and a session without any details.
        const QStringList tokens = mint(Json::array({Json{{"userAgent", kModelIphone}, {"ipAddress", "203.0.113.24"}},
                                                     Json{{"userAgent", "okhttp/4.12.0"}}, Json::object()}));
        // Starts before the model loads, so that the check at the end covers the load as well as
        // the revokes.
        LogCapture log;
        SessionsModel m;
        model(m);
        QCOMPARE(m.count(), 4);
        // Goes through each row and each role the model announces, so a role added later is
        // covered without a change here.
        for (int r = 0; r < m.rowCount(); ++r)
            for (int role : m.roleNames().keys())
                for (const QString &token : tokens)
                    QVERIFY(!row(m, r, role).toString().contains(token));
        // No agent: Unknown on Unknown, no address, no activity line.
        const int bare = rowOf(m, QStringLiteral("Unknown on Unknown"));
        // Greater than 0 says two things: the row exists, and it is not the first, which belongs
        // to the current session.
        QVERIFY(bare > 0);
        QCOMPARE(row(m, bare, SessionsModel::AddressRole).toString(), QString());
        QCOMPARE(row(m, bare, SessionsModel::ActiveRole).toString(), QString());
        QCOMPARE(rowOf(m, QStringLiteral("Unknown on Desktop")) > 0, true);

        const int phone = rowOf(m, QStringLiteral("Safari on Mobile"));
        QCOMPARE(row(m, phone, SessionsModel::DeviceRole).toString(), QStringLiteral("Mobile"));
        QCOMPARE(row(m, phone, SessionsModel::AddressRole).toString(), QStringLiteral("203.0.113.24"));
        QSignalSpy asked(&m, &SessionsModel::confirmRevoke);
        QSignalSpy messages(&m, &SessionsModel::message);
        // The key is all that the view gets for naming a session. The model has to find the token
        // behind it when the request is made.
        const int key = row(m, phone, SessionsModel::KeyRole).toInt();
        const int before = m_service->count(kToken);
        m.askRevoke(key);
        // With this device known, the question comes at once, without a request.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().at(1).toString(), QStringLiteral("Safari on Mobile will be signed out immediately."));
        QCOMPARE(m_service->count(kToken), before);
        // Counted before the revoke, to show afterwards that the row was removed locally and the
        // list not fetched again.
        const int lists = m_service->count(kList);
        m.revoke(key);
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 20000);
        QCOMPARE(messages.first().at(0).toString(), QStringLiteral("success"));
        QCOMPARE(messages.first().at(1).toString(), QStringLiteral("Session revoked"));
        QCOMPARE(m.count(), 3);
        QCOMPARE(rowOf(m, QStringLiteral("Safari on Mobile")), -1);
        QVERIFY(row(m, 0, SessionsModel::CurrentRole).toBool());
        QCOMPARE(m_service->count(kList), lists); // no reload
        // Proves that the key led to the right token: the one sent is the first minted, the
        // phone's.
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/auth/revoke-session")).last().json()["token"].get<std::string>(),
                 tokens.first().toStdString());

        // Revoking without asking first sends nothing; a refusal keeps the rows.
        m.revoke(row(m, 1, SessionsModel::KeyRole).toInt());
        m_service->script(QStringLiteral("/svc/api/auth/revoke-session"), {Answer{.status = 503}});
        // The key is read anew from row 1, the first row after the current one.
        const int other = row(m, 1, SessionsModel::KeyRole).toInt();
        m.askRevoke(other);
        m.revoke(other);
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2, 20000);
        QCOMPARE(messages.last().at(0).toString(), QStringLiteral("error"));
        QCOMPARE(messages.last().at(1).toString(), QStringLiteral("Failed to revoke session"));
        QCOMPARE(m.count(), 3);
        // One revoke that worked and one that was refused. A third would mean that the unasked
        // call was sent, or that the refused one was repeated.
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/auth/revoke-session")), 2);
        for (const QString &line : log.lines())
            for (const QString &token : tokens)
                QVERIFY2(!line.contains(token), qPrintable(line));
    }

    void withoutACurrentSessionTheTokenIsAskedFirst()
    {
        // The old date places the minted session below this device's own, so the rows can be told
        // apart although neither is marked.
        mint(Json::array({Json{{"userAgent", kModelIphone}, {"updatedAt", "2020-01-02T10:00:00Z"}}}));
        // Three failures use up the tries of the load. The next question for the token is answered
        // normally again.
        hideCurrentToken(3);
        SessionsModel m;
        model(m);
        QCOMPARE(m.count(), 2);
        QVERIFY(!m.hasCurrent());
        QSignalSpy asked(&m, &SessionsModel::confirmRevoke);
        QSignalSpy messages(&m, &SessionsModel::message);

        // This device's own row (the newer one): the token now answers and names it.
        QCOMPARE(rowOf(m, QStringLiteral("Safari on Mobile")), 1);
        // The row cannot be recognised locally, so asking first costs one token request; the count
        // below shows that it is exactly one.
        const int tokens = m_service->count(kToken);
        m.askRevoke(row(m, 0, SessionsModel::KeyRole).toInt());
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 20000);
        QCOMPARE(m_service->count(kToken), tokens + 1);
        QCOMPARE(messages.first().at(0).toString(), QStringLiteral("info"));
        QCOMPARE(messages.first().at(1).toString(), QStringLiteral("That's the device you're on"));
        QCOMPARE(messages.first().at(2).toString(), QStringLiteral("Use Log out below to end this session."));
        // Recognised as this device, the row gets a hint instead of the question, so no
        // confirmation is open for it.
        QCOMPARE(asked.size(), 0);

        // Another row while the token cannot be read: the longer warning.
        hideCurrentToken(3);
        // With all tries failing the model cannot rule out that the row is this device, and says
        // so in the question instead of refusing.
        m.askRevoke(row(m, 1, SessionsModel::KeyRole).toInt());
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 20000);
        QCOMPARE(asked.first().at(1).toString(),
                 QStringLiteral("Safari on Mobile will be signed out immediately. This device could not be identified, "
                                "so if you're reading this on Safari on Mobile, it will be signed out too."));
        // And with the token readable again, the plain one.
        m.askRevoke(row(m, 1, SessionsModel::KeyRole).toInt());
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, 20000);
        QCOMPARE(asked.last().at(1).toString(), QStringLiteral("Safari on Mobile will be signed out immediately."));
    }

    // The current session is known here, so the model can drop the other rows by itself once the
    // service agrees.
    void endingAllKeepsTheCurrentRowWithoutAReload()
    {
        mint(Json::array({Json{{"userAgent", kModelIphone}}, Json{{"userAgent", "okhttp/4.12.0"}}}));
        SessionsModel m;
        model(m);
        QCOMPARE(m.count(), 3);
        QSignalSpy messages(&m, &SessionsModel::message);
        const int lists = m_service->count(kList);
        m.revokeOthers();
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 20000);
        QCOMPARE(messages.first().at(1).toString(), QStringLiteral("All other sessions revoked"));
        QCOMPARE(m.count(), 1);
        QVERIFY(row(m, 0, SessionsModel::CurrentRole).toBool());
        QCOMPARE(m_service->count(kList), lists);
        // Asks the service for its own count as well, so that rows vanishing only in the model
        // would not pass.
        QCOMPARE(m_service->control("GET", QStringLiteral("/__control/accounts/sessions")).value("u-ada", 0), 1);
    }

    // Without a marked row the model cannot tell which one survives, so it has to fetch the list
    // again after ending the others.
    void endingAllWithoutACurrentRowReloads()
    {
        mint(Json::array({Json{{"userAgent", kModelIphone}}}));
        // Used up by the load; the reload after the revoke can read the token, which is why the
        // remaining row is then marked.
        hideCurrentToken(3);
        SessionsModel m;
        model(m);
        QCOMPARE(m.count(), 2);
        QSignalSpy messages(&m, &SessionsModel::message);
        m.revokeOthers();
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 20000);
        QCOMPARE(m.count(), 1);
        QVERIFY(row(m, 0, SessionsModel::CurrentRole).toBool());
        QVERIFY(!m.reloadFailed());

        // Again, with the reload failing: the second notice, and still the success message.
        mint(Json::array({Json{{"userAgent", kModelIphone}}}));
        hideCurrentToken(3);
        // Starts over from an empty model, so the list comes back with the new session and, its
        // token reads failing, without a current row.
        m.retry();
        QTRY_VERIFY_WITH_TIMEOUT(m.loaded(), 20000);
        QVERIFY(!m.hasCurrent());
        // Ten failures are more than the client's tries for one load, so the reload cannot succeed
        // by repetition.
        m_service->script(kList, {Answer{.status = 500, .times = 10}});
        m.revokeOthers();
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2, 20000);
        QCOMPARE(messages.last().at(0).toString(), QStringLiteral("success"));
        QCOMPARE(messages.last().at(1).toString(), QStringLiteral("All other sessions revoked"));
        // A reload that fails after the revoke has a flag of its own. The old rows are gone too,
        // since they would show sessions that have already ended.
        QVERIFY(m.reloadFailed());
        QVERIFY(!m.loadFailed());
        QVERIFY(!m.loaded());
        QCOMPARE(m.count(), 0);

        // A refusal leaves the list as it was.
        m_service->script(kList, {});
        m.retry();
        QTRY_VERIFY_WITH_TIMEOUT(m.loaded(), 20000);
        m_service->script(QStringLiteral("/svc/api/auth/revoke-other-sessions"), {Answer{.status = 503}});
        m.revokeOthers();
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 3, 20000);
        QCOMPARE(messages.last().at(1).toString(), QStringLiteral("Failed to revoke sessions"));
        // The earlier calls ended the minted sessions, so one row is left, and the refusal does
        // not touch it.
        QCOMPARE(m.count(), 1);
    }

    void aFailedLoadKeepsTheOlderListUntilRetried()
    {
        mint(Json::array({Json{{"userAgent", kModelIphone}}}));
        SessionsModel m;
        model(m);
        QCOMPARE(m.count(), 2);
        // Enough failures for this load and for the retry below, which has to fail as well.
        m_service->script(kList, {Answer{.status = 500, .times = 10}});
        m.load();
        QTRY_VERIFY_WITH_TIMEOUT(m.loadFailed(), 20000);
        // Both flags are set at the same time: a list is there, and the newest attempt to renew it
        // failed.
        QVERIFY(m.loaded());
        QCOMPARE(m.count(), 2); // "All" still follows the older list
        m.retry();
        // Checked without waiting: retry() clears the rows and all three flags at once, unlike
        // load(), which leaves the older list standing.
        QVERIFY(!m.loaded() && !m.loadFailed() && !m.reloadFailed());
        QCOMPARE(m.count(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(m.loadFailed(), 20000);
        QVERIFY(!m.loaded());
        // An empty script takes the scripted failures away, and the route answers normally again.
        m_service->script(kList, {});
        m.retry();
        QTRY_VERIFY_WITH_TIMEOUT(m.loaded(), 20000);
        QCOMPARE(m.count(), 2);

        // An empty list is a list: "No active sessions found".
        m_service->script(kList, {Answer::withJson(Json::array())});
        m.load();
        // The count was 2 until now, so this waits for the new answer; the flags could not serve,
        // as loaded() was already true.
        QTRY_COMPARE_WITH_TIMEOUT(m.count(), 0, 20000);
        QVERIFY(m.loaded() && !m.loadFailed());
    }
};

// This test needs no window system. The include below is required because the class with Q_OBJECT
// is declared in a .cpp file.
QUINTARO_TEST_GUILESS_MAIN(TestSessionsModel)
#include "test_sessions_model.moc"
