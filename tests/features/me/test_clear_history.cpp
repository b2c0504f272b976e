// Clearing one kind of marks against the stand-in: what the snack says, what a refusal keeps, and
// what happens to the local marks when the card or the account changes while the service works.

#include "support/session_rig.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include "core/session/interaction_events.h"
#include "core/session/interactions_store.h"
#include "core/storage/pref_store.h"
#include "features/me/settings/clear_history_controller.h"

#include <QTest>

using Answer = StandIn::Answer;

namespace {

// Adds the marks store to the signed-in rig. The store outlives the cards made from it, so a case
// can drop a card and still see what its request did to the marks.
struct ClearHistoryRig : AuthRig {
    InteractionEvents events;
    // Built from events, so it must stay declared after it; client and auth come from the base and
    // exist before either.
    InteractionsStore interactions{client, auth, events};
    explicit ClearHistoryRig(const QString &origin) : AuthRig(origin) {}

    std::unique_ptr<ClearHistoryController> card()
    {
        return std::make_unique<ClearHistoryController>(client, auth, interactions, continueWatching);
    }
    // True as soon as one of the ids is still marked. Its negation is therefore the strong check,
    // that none of them is left; a plain true does not show that they all stayed.
    bool hasAnyMark(Interaction kind, const QList<qint64> &ids) const
    {
        for (qint64 id : ids)
            if (interactions.has(kind, id))
                return true;
        return false;
    }
};

// Titles the stand-in's accounts hold marks of: read from the store once it loaded.
QList<qint64> clearHistoryIds(const InteractionsStore &store, Interaction kind)
{
    // A list made at the time of the call, so it still names the old marks after the store has
    // been cleared.
    return store.marks(kind).values();
}

} // namespace

class TestClearHistory : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Made anew for each case and not signed in; the cases that need an account call
    // signInAndLoad().
    std::unique_ptr<ClearHistoryRig> m_rig;

    void signInAndLoad(const TestAccount &account)
    {
        QVERIFY(m_rig->signIn(account));
        settle(m_rig->interactions.load());
        // Marks read before the store has loaded would be missing, and the checks that they were
        // cleared would then pass for no reason.
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->interactions.isLoaded(), 20000);
    }

    void seedContinueWatching()
    {
        QCoro::waitFor(m_rig->continueWatching.record(ContinueWatching::Report{
            .contentId = 42, .duration = 600, .position = 120, .sync = false, .title = QStringLiteral("Seeded")}));
        // Checked at once, because an empty list after the clear says something only if there was
        // an entry before it.
        QVERIFY(!m_rig->continueWatching.entries().isEmpty());
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<ClearHistoryRig>(m_service->origin());
    }
    void cleanup() { m_rig.reset(); }

    void successDetails_data()
    {
        // The kind travels through the table as an int and is cast back to Interaction in the
        // test.
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("removed");
        QTest::addColumn<QString>("detail");
        // Nothing was removed from the account, yet there is a detail to show, because clearing
        // the watched marks also empties the list on the device.
        QTest::newRow("watched 0") << int(Interaction::watched) << qint64(0)
                                   << "Continue watching is empty on this device.";
        QTest::newRow("watched 1") << int(Interaction::watched) << qint64(1)
                                   << "1 watched mark removed from your account, and this device's Continue watching is empty.";
        QTest::newRow("watched 5") << int(Interaction::watched) << qint64(5)
                                   << "5 watched marks removed from your account, and this device's Continue watching is empty.";
        // For the other kinds a count of 0 leaves nothing to report, so the detail is empty.
        QTest::newRow("liked 0") << int(Interaction::liked) << qint64(0) << "";
        QTest::newRow("liked 1") << int(Interaction::liked) << qint64(1) << "1 like removed from your account.";
        QTest::newRow("watchlist 1") << int(Interaction::watchlist) << qint64(1) << "1 title removed from your account.";
        QTest::newRow("watchlist 3") << int(Interaction::watchlist) << qint64(3) << "3 titles removed from your account.";
    }
    void successDetails()
    {
        QFETCH(int, kind);
        QFETCH(qint64, removed);
        QFETCH(QString, detail);
        QCOMPARE(ClearHistoryController::successDetail(Interaction(kind), removed), detail);
    }

    void watchedWithNothingRemovedStillEmptiesContinueWatching()
    {
        signInAndLoad(kAda);
        seedContinueWatching();
        // Scripted for DELETE alone, so loading the marks from the same path is not affected.
        m_service->script("/svc/api/interactions/watched", {Answer::withJson(Json{{"removed", 0}})}, "DELETE");
        auto card = m_rig->card();
        settle(card->clear(Interaction::watched));
        QVERIFY(!card->clearing());
        QVERIFY(m_rig->continueWatching.entries().isEmpty());
        // The list in memory and the stored copy are checked separately; a stored copy left behind
        // could bring the entries back at the next start.
        QVERIFY(!storeOf(m_rig->storage).contains(QString::fromLatin1(ContinueWatching::kPrefKey)));
    }

    void aRefusalKeepsTheMarks_data()
    {
        QTest::addColumn<Answer>("answer");
        // Repeated ten times, so that a client that tries again meets the same refusal instead of
        // a normal answer.
        QTest::newRow("refused") << Answer{.status = 500, .body = "{}", .times = 10};
        // The request itself succeeds, but "removed" is not a number. This has to count as a
        // refusal, so the local marks stay.
        QTest::newRow("not a number") << Answer::withJson(Json{{"removed", "many"}});
    }
    void aRefusalKeepsTheMarks()
    {
        QFETCH(Answer, answer);
        signInAndLoad(kAda);
        seedContinueWatching();
        const QList<qint64> watched = clearHistoryIds(m_rig->interactions, Interaction::watched);
        QVERIFY(!watched.isEmpty());
        m_service->script("/svc/api/interactions/watched", {answer}, "DELETE");
        auto card = m_rig->card();
        // This overload gives a task that can be settled. The one that takes a word starts the
        // work and returns, so the cases that use it poll for the result.
        settle(card->clear(Interaction::watched));
        QVERIFY(!card->clearing());
        QVERIFY(m_rig->hasAnyMark(Interaction::watched, watched));
        QVERIFY(!m_rig->continueWatching.entries().isEmpty());
    }

    void oneClearAtATime()
    {
        signInAndLoad(kAda);
        m_service->hold(QStringLiteral("/svc/api/interactions/liked"));
        auto card = m_rig->card();
        card->clear(QStringLiteral("liked"));
        // Set as soon as clear() returns, before the service has seen the request; this is what
        // turns the next calls away.
        QCOMPARE(card->clearingWord(), QStringLiteral("liked"));
        QTRY_COMPARE_WITH_TIMEOUT(m_service->count(QStringLiteral("/svc/api/interactions/liked")), 1, 20000);
        card->clear(QStringLiteral("watchlist"));
        // Another kind and the same kind are both tried while the first clear is open, and neither
        // may replace the word or be sent.
        card->clear(QStringLiteral("liked"));
        QCOMPARE(card->clearingWord(), QStringLiteral("liked"));
        // The result is the number of requests let go: one, so the second "liked" was not waiting
        // behind the first.
        QCOMPARE(m_service->release(QStringLiteral("/svc/api/interactions/liked")), 1);
        QTRY_COMPARE_WITH_TIMEOUT(card->clearingWord(), QString(), 20000);
        // Counted after the clear has ended, so a call that had been queued instead of dropped
        // would have had its chance to start.
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/interactions/watchlist")), 0);
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/interactions/liked")), 1);
    }

    void theCardGoneBeforeTheAnswerStillClearsTheMarks()
    {
        signInAndLoad(kAda);
        seedContinueWatching();
        const QList<qint64> watched = clearHistoryIds(m_rig->interactions, Interaction::watched);
        QVERIFY(!watched.isEmpty());
        m_service->hold(QStringLiteral("/svc/api/interactions/watched"));
        auto card = m_rig->card();
        card->clear(QStringLiteral("watched"));
        QTRY_COMPARE_WITH_TIMEOUT(m_service->count(QStringLiteral("/svc/api/interactions/watched")), 1, 20000);
        // The request has been received but not answered, so the rest of the work has to finish
        // without the card.
        card.reset();
        QCOMPARE(m_service->release(QStringLiteral("/svc/api/interactions/watched")), 1);
        // There is no task to settle and no card to ask, so the store itself is polled.
        QTRY_VERIFY_WITH_TIMEOUT(!m_rig->hasAnyMark(Interaction::watched, watched), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->continueWatching.entries().isEmpty(), 20000);
    }

    void anotherAccountsMarksAreLeftAlone()
    {
        signInAndLoad(kAda);
        m_service->hold(QStringLiteral("/svc/api/interactions/watchlist"));
        auto card = m_rig->card();
        card->clear(QStringLiteral("watchlist"));
        QTRY_COMPARE_WITH_TIMEOUT(m_service->count(QStringLiteral("/svc/api/interactions/watchlist")), 1, 20000);
        // The account changes while ada's request is held, and the card stays the same one
        // throughout.
        m_rig->signOut();
        signInAndLoad(kBen);
        const QList<qint64> bensWatchlist = clearHistoryIds(m_rig->interactions, Interaction::watchlist);
        // Ben needs marks of the same kind, or there would be nothing for ada's late answer to
        // remove.
        QVERIFY(!bensWatchlist.isEmpty());
        QCOMPARE(m_service->release(QStringLiteral("/svc/api/interactions/watchlist")), 1);
        // The word goes empty when the card is done with the answer. Checking the marks before
        // that could pass too early.
        QTRY_COMPARE_WITH_TIMEOUT(card->clearingWord(), QString(), 20000);
        QVERIFY(m_rig->hasAnyMark(Interaction::watchlist, bensWatchlist));
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestClearHistory)
#include "test_clear_history.moc"
