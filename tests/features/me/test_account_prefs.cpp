// Trailer autoplay and the privacy rows against the stand-in: a change shows at once and sticks
// on the account; a refusal puts back only its own field, and only on the account that made it.

#include "support/session_rig.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include "features/me/settings/account_prefs_controller.h"

#include <QSignalSpy>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

// Both kinds of save are counted under this one path, so a count of 1 means one save went out,
// whichever row it came from.
const QString kPrefsUpdatePath = QStringLiteral("/svc/api/auth/update-user");

} // namespace

class TestAccountPrefs : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Built on the origin of m_service and declared after it, so it is also destroyed before it.
    std::unique_ptr<AuthRig> m_rig;

    std::unique_ptr<AccountPrefsController> card()
    {
        return std::make_unique<AccountPrefsController>(m_rig->client, m_rig->auth);
    }
    // Asks the service for the session's user instead of reading the local copy, so a case can
    // tell what was stored from what is merely shown. A failed read or an answer without a user
    // gives a null Json.
    Json storedUser()
    {
        auto read = settle(m_rig->client.getJson(QStringLiteral("/api/auth/get-session"), {}, false));
        return read.value ? read.value->value("user", Json()) : Json();
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<AuthRig>(m_service->origin());
        // A failure here makes Qt Test skip the case, so the cases may dereference auth.user()
        // without a check.
        QVERIFY(m_rig->signIn(kAda));
    }
    void cleanup() { m_rig.reset(); }

    // One key per save; the account keeps it, so the next session answer brings it back.
    void savesStick_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // The value is not used for this row: savesStick() passes a literal false and looks for it
        // in the body.
        QTest::newRow("trailer off") << "trailerAutoplay" << "false";
        QTest::newRow("watched") << "privacyWatched" << "only_me";
        QTest::newRow("reviews") << "privacyReviews" << "friends";
        QTest::newRow("watchlist") << "privacyWatchlist" << "everyone";
        QTest::newRow("likes") << "privacyLikes" << "only_me";
    }
    void savesStick()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        auto prefs = card();
        const bool trailer = key == QLatin1String("trailerAutoplay");
        // Holding the answer keeps the save open for as long as the checks of the shown value and
        // the busy row need.
        m_service->hold(kPrefsUpdatePath);
        // The last argument is the value on show. It is read before savePrivacy() runs, so it is
        // still the old one.
        auto saving = trailer ? prefs->saveTrailer(false)
                              : prefs->savePrivacy(key, value, AccountPrefsController::privacyField(*m_rig->auth.user(), key));
        // Shown before the service answers, and the row is busy meanwhile.
        if (trailer) {
            QCOMPARE(m_rig->auth.user()->trailerAutoplay, false);
            QVERIFY(prefs->trailerBusy());
        } else {
            QCOMPARE(AccountPrefsController::privacyField(*m_rig->auth.user(), key), value);
            QCOMPARE(prefs->savingKey(), key);
        }
        // The request has to arrive before release(), so that there is a held answer to let go.
        QTRY_COMPARE(m_service->count(kPrefsUpdatePath), 1);
        m_service->release(kPrefsUpdatePath);
        settle(std::move(saving));
        QVERIFY(!prefs->trailerBusy());
        QCOMPARE(prefs->savingKey(), QString());
        const Json body = m_service->log(kPrefsUpdatePath).constFirst().json();
        // One key in the body: a save must not send the other preferences along, as that could
        // overwrite them.
        QCOMPARE(body.size(), size_t(1));
        // The defaults are chosen to fail. A missing trailer key reads as true and gives "1" where
        // "0" is expected, and a missing privacy key gives an empty string.
        QCOMPARE(trailer ? QString::number(body.value(key.toStdString(), true)) : QString::fromStdString(body.value(key.toStdString(), std::string())),
                 trailer ? QStringLiteral("0") : value);
        // Until here the local user could hold just the value the save put there; the refresh
        // replaces it with what the service kept.
        settle(m_rig->auth.refresh(true));
        if (trailer)
            QCOMPARE(m_rig->auth.user()->trailerAutoplay, false);
        else
            QCOMPARE(AccountPrefsController::privacyField(*m_rig->auth.user(), key), value);
    }

    // The value the row already shows sends nothing.
    void theShownValueSendsNothing()
    {
        auto prefs = card();
        // The second and third arguments are the new and the shown value. With both "friends" the
        // task ends without a request, and since it has been settled none can follow.
        settle(prefs->savePrivacy(QStringLiteral("privacyWatchlist"), QStringLiteral("friends"), QStringLiteral("friends")));
        QCOMPARE(m_service->count(kPrefsUpdatePath), 0);
    }

    // A refusal flips the value back and says so.
    void aRefusalFlipsBack_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("trailer") << "trailerAutoplay";
        QTest::newRow("privacy") << "privacyLikes";
    }
    void aRefusalFlipsBack()
    {
        QFETCH(QString, key);
        auto prefs = card();
        // The spy must listen before the save starts, or the signal could be missed.
        QSignalSpy refused(prefs.get(), &AccountPrefsController::refusedSave);
        m_service->script(kPrefsUpdatePath, {Answer::withJson(Json{{"message", "No"}}, 400)});
        if (key == QLatin1String("trailerAutoplay")) {
            settle(prefs->saveTrailer(false));
            QCOMPARE(m_rig->auth.user()->trailerAutoplay, true);
        } else {
            settle(prefs->savePrivacy(key, QStringLiteral("only_me"), QStringLiteral("friends")));
            QCOMPARE(m_rig->auth.user()->privacyLikes, QStringLiteral("friends"));
        }
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.constFirst().at(0).toString(), key);
    }

    // Of two quick saves of one row, the first refused: the second's value stays.
    void aLateRefusalKeepsTheNewerSave()
    {
        auto prefs = card();
        m_service->script(kPrefsUpdatePath, {Answer{.status = 400, .json = Json{{"message", "No"}}, .delayMs = 600}});
        auto first = prefs->savePrivacy(QStringLiteral("privacyWatched"), QStringLiteral("friends"), QStringLiteral("everyone"));
        // Without this wait the second save might arrive first and take the refusal.
        QTRY_COMPARE(m_service->count(kPrefsUpdatePath), 1);
        // Here "friends" is the first save's value, already shown though not yet accepted. When
        // the refusal comes the row shows "only_me", so going back to "everyone" would lose the
        // newer choice.
        auto second = prefs->savePrivacy(QStringLiteral("privacyWatched"), QStringLiteral("only_me"), QStringLiteral("friends"));
        settle(std::move(second));
        settle(std::move(first));
        QCOMPARE(m_rig->auth.user()->privacyWatched, QStringLiteral("only_me"));
        QCOMPARE(QString::fromStdString(storedUser().value("privacyWatched", std::string())), QStringLiteral("only_me"));
    }

    // A refusal that arrives after another account signed in leaves that account alone.
    void aLateRefusalLeavesANewAccountAlone()
    {
        auto prefs = card();
        // The delay has to outlast signing out and signing in as ben, so that the refusal lands on
        // the new session.
        m_service->script(kPrefsUpdatePath, {Answer{.status = 400, .json = Json{{"message", "No"}}, .delayMs = 800}});
        auto saving = prefs->saveTrailer(false);
        QTRY_COMPARE(m_service->count(kPrefsUpdatePath), 1);
        m_rig->signOut();
        QVERIFY(m_rig->signIn(kBen));
        settle(std::move(saving));
        QCOMPARE(m_rig->auth.user()->id, QStringLiteral("u-ben"));
        QCOMPARE(m_rig->auth.user()->trailerAutoplay, true);
        // The name is checked too, because putting back a whole saved user instead of one field
        // would bring ada's details with it.
        QCOMPARE(m_rig->auth.user()->name, QString::fromLatin1(kBen.name));
    }

    // A save that outlives its card still puts back on refusal.
    void aSaveOutlivesItsCard()
    {
        auto prefs = card();
        m_service->script(kPrefsUpdatePath, {Answer{.status = 400, .json = Json{{"message", "No"}}, .delayMs = 300}});
        auto saving = prefs->saveTrailer(false);
        // The card goes while its request is open, so the rest of the save must not touch it. The
        // result can be read from auth alone.
        prefs.reset();
        settle(std::move(saving));
        QCOMPARE(m_rig->auth.user()->trailerAutoplay, true);
    }

    // A stored value outside the three codes shows as itself; the new code is sent.
    void anUnknownCodeShowsAsItself()
    {
        QCOMPARE(AccountPrefsController::visibilityLabel(QStringLiteral("circle")), QStringLiteral("circle"));
        QCOMPARE(AccountPrefsController::visibilityLabel(QStringLiteral("friends")), QStringLiteral("Friends only"));
        // The odd code is put on a local copy of the user, so the service itself is not changed.
        AuthUser odd = *m_rig->auth.user();
        odd.privacyReviews = QStringLiteral("circle");
        m_rig->auth.applyLocal(odd);
        auto prefs = card();
        settle(prefs->savePrivacy(QStringLiteral("privacyReviews"), QStringLiteral("everyone"), QStringLiteral("circle")));
        // The raw body is compared, which pins the exact text: one key and the new code, with no
        // trace of "circle".
        QCOMPARE(QString::fromUtf8(m_service->log(kPrefsUpdatePath).constFirst().body),
                 QStringLiteral(R"({"privacyReviews":"everyone"})"));
    }
};

QUINTARO_TEST_MAIN(TestAccountPrefs)
#include "test_account_prefs.moc"
