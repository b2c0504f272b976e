// The viewer's marks: loading them for the signed-in account, optimistic flips with rollback,
// the events that screens follow, and a change of account in the middle of it all.

#include "session_rig.h"
#include "support/test_main.h"

#include <QTest>

using Answer = StandIn::Answer;

namespace {

// Every announcement of the events, as text ("wholesale" for a reload).
struct EventLog {
    // Lines are kept in order of arrival, so a test can compare the whole sequence, or clear the
    // list and look at what follows.
    QStringList lines;
    QMetaObject::Connection connection;
    explicit EventLog(InteractionEvents &events)
    {
        // The connection has no context object that would end it with this log, and the lambda
        // uses this. The handle is kept for the destructor, and the log must not be copied or
        // moved.
        connection = QObject::connect(&events, &InteractionEvents::changed, [this, &events] {
            lines << (events.last() ? events.last()->toString() : QStringLiteral("wholesale"));
        });
    }
    ~EventLog() { QObject::disconnect(connection); }
};

// Asks the service for what it holds, by user and apart from the client's session. This tells a
// change that really arrived from one that is merely shown locally, also for an account that is no
// longer signed in.
Json serviceMarks(StandIn &service, const char *user)
{
    return service.control("GET", QStringLiteral("/__control/accounts/marks?user=") + QLatin1String(user));
}

} // namespace

class TestInteractionsStore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandIn> m_service;

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    // All tests share one service, so its marks and request counts have to start afresh before
    // each of them, and before each data row. The counts checked below depend on it.
    void init() { m_service->reset(); }

    void signingInLoadsTheViewersMarks()
    {
        SessionRig rig(m_service->origin());
        EventLog events(rig.events);
        QVERIFY(rig.signIn(kAda));
        // The load is started by the sign-in but not awaited by it, so the test has to poll until
        // the marks are there.
        QTRY_VERIFY(rig.interactions.isLoaded());
        QVERIFY(rig.interactions.has(Interaction::watchlist, 101));
        QVERIFY(rig.interactions.has(Interaction::watched, 103));
        QVERIFY(rig.interactions.has(Interaction::liked, 104));
        QVERIFY(!rig.interactions.has(Interaction::watchlist, 103));
        // A kind can also be given by its name, and one title can carry marks of several kinds:
        // 103 is both watched and liked.
        QVERIFY(rig.interactions.has(QStringLiteral("liked"), 103));
        QCOMPARE(events.lines.last(), QStringLiteral("wholesale"));
        // Another notification of the same account fetches nothing again.
        settle(rig.auth.refresh());
        // With marks loaded for this account, load() returns without a request. The count of 1
        // below covers the sign-in, the refresh and this call together.
        settle(rig.interactions.load());
        QCOMPARE(m_service->count("/svc/api/interactions"), 1);
    }

    void anAnswerThatIsNoObjectCountsAsNoMarks()
    {
        SessionRig rig(m_service->origin());
        // Scripted before the sign-in, because the sign-in itself starts the load that should get
        // this answer.
        m_service->script("/svc/api/interactions", {Answer{.json = Json::array({1, 2})}});
        QVERIFY(rig.signIn(kAda));
        // A well-formed answer of the wrong shape completes the load with empty marks. It is not
        // treated as a failure, so it is not fetched again.
        QTRY_VERIFY(rig.interactions.isLoaded());
        for (Interaction kind : kInteractions)
            QVERIFY(rig.interactions.marks(kind).isEmpty());
    }

    void aFailedLoadIsSilentAndTriedAgain()
    {
        SessionRig rig(m_service->origin());
        // One load makes three attempts before it gives up. Three failing answers therefore use up
        // exactly that load, and the next one gets the real marks.
        m_service->script("/svc/api/interactions", {Answer{.status = 500, .times = 3}});
        QVERIFY(rig.signIn(kAda));
        QTRY_COMPARE(m_service->count("/svc/api/interactions"), 3);
        // The third request reaches the service before the client has dealt with its answer, so
        // the test also waits for the load to end before it checks the result.
        QTRY_VERIFY(!rig.interactions.isLoading());
        QVERIFY(!rig.interactions.isLoaded());
        settle(rig.interactions.load());
        QVERIFY(rig.interactions.isLoaded());
        QVERIFY(rig.interactions.has(Interaction::watchlist, 101));
    }

    void markingAWatchlistedTitleWatched()
    {
        SessionRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        QTRY_VERIFY(rig.interactions.isLoaded());
        EventLog events(rig.events);
        // Starts the toggle and keeps its result for later. No event loop runs until waitFor
        // below, so the checks in between see the state before an answer can have been handled.
        auto pending = captured(rig.interactions.toggle(Interaction::watched, 101));
        // Shown at once, before the service answered.
        QVERIFY(rig.interactions.has(Interaction::watched, 101));
        QVERIFY(!rig.interactions.has(Interaction::watchlist, 101));
        // Both writes are counted from the start, although the watchlist request is sent only
        // after the watched one has succeeded. A view can thus treat both marks as busy for the
        // whole operation.
        QCOMPARE(rig.interactions.writesInFlight(),
                 (QMap<Interaction, int>{{Interaction::watchlist, 1}, {Interaction::watched, 1}}));
        const auto outcome = QCoro::waitFor(std::move(pending));
        QVERIFY(outcome.ok());
        // The value is the new state of the mark that was toggled, here switched on.
        QCOMPARE(*outcome.value, true);
        QVERIFY(rig.interactions.writesInFlight().isEmpty());
        // Each mark is announced twice: at the flip, and again as settled when the service has
        // confirmed it. The watched mark comes first in both rounds.
        QCOMPARE(events.lines, (QStringList{"InteractionChange(watched, 101, active: true)",
                                            "InteractionChange(watchlist, 101, active: false)",
                                            "InteractionChange(watched, 101, active: true, settled)",
                                            "InteractionChange(watchlist, 101, active: false, settled)"}));
        // The slash at the end leaves out the request that loaded the marks, so the log holds just
        // the writes.
        const auto sent = m_service->log("/svc/api/interactions/");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).method, QByteArray("POST"));
        QCOMPARE(sent.at(0).path, QStringLiteral("/svc/api/interactions/watched"));
        QCOMPARE(dumpJson(sent.at(0).json()), QByteArray(R"({"contentId":101})"));
        QCOMPARE(sent.at(1).method, QByteArray("DELETE"));
        QCOMPARE(sent.at(1).path, QStringLiteral("/svc/api/interactions/watchlist/101"));
        const Json marks = serviceMarks(*m_service, "u-ada");
        // Title 101 has moved on the service as well: 102 stays on the watchlist, and 101 is added
        // behind 103 among the watched.
        QCOMPARE(dumpJson(marks["watchlist"]), QByteArray("[102]"));
        QCOMPARE(dumpJson(marks["watched"]), QByteArray("[103,101]"));
    }

    void onlyAWatchedMarkOfAListedTitleTouchesTheWatchlist_data()
    {
        QTest::addColumn<qint64>("title");
        QTest::addColumn<QStringList>("requests");
        // Title 500 is on no watchlist, so marking it watched needs no DELETE. The next row covers
        // the other direction: taking a watched mark away does not put the title back on the
        // watchlist.
        QTest::newRow("not on the watchlist") << qint64(500) << QStringList{"POST /svc/api/interactions/watched"};
        QTest::newRow("unmarking watched") << qint64(103) << QStringList{"DELETE /svc/api/interactions/watched/103"};
    }
    void onlyAWatchedMarkOfAListedTitleTouchesTheWatchlist()
    {
        QFETCH(qint64, title);
        QFETCH(QStringList, requests);
        SessionRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        QTRY_VERIFY(rig.interactions.isLoaded());
        QVERIFY(settle(rig.interactions.toggle(Interaction::watched, title)).ok());
        QStringList sent;
        for (const auto &r : m_service->log("/svc/api/interactions/"))
            sent << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
        // Comparing the full list of requests also catches an extra one, which a search for the
        // expected request would miss.
        QCOMPARE(sent, requests);
    }

    // The service refuses: the marks return, the view hears of it, the caller gets the error.
    void aRefusedWatchedMarkRollsBack()
    {
        SessionRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        QTRY_VERIFY(rig.interactions.isLoaded());
        m_service->script("/svc/api/interactions/watched", {Answer{.status = 403, .json = Json{{"message", "Not allowed"}}}});
        EventLog events(rig.events);
        // This signal is raised once per step, however many marks the step touches. Two signals
        // therefore go with the four event lines below.
        QSignalSpy changed(&rig.interactions, &InteractionsStore::changed);
        const auto outcome = settle(rig.interactions.toggle(Interaction::watched, 101));
        QCOMPARE(outcome.apiError()->status(), std::optional(403));
        QCOMPARE(outcome.apiError()->message(), QStringLiteral("Not allowed"));
        QVERIFY(!rig.interactions.has(Interaction::watched, 101));
        QVERIFY(rig.interactions.has(Interaction::watchlist, 101));
        QCOMPARE(changed.count(), 2); // the flip, then the rollback
        // A rollback line carries the restored state, not the one that failed: watched is off
        // again and the watchlist mark is on again.
        QCOMPARE(events.lines, (QStringList{"InteractionChange(watched, 101, active: true)",
                                            "InteractionChange(watchlist, 101, active: false)",
                                            "InteractionChange(watched, 101, active: false, rollback)",
                                            "InteractionChange(watchlist, 101, active: true, rollback)"}));
        QVERIFY(rig.interactions.writesInFlight().isEmpty());
        // The watchlist request waits for the watched one to succeed. After a refusal it is not
        // sent, so there is nothing to undo on the service.
        QCOMPARE(m_service->count("/svc/api/interactions/watchlist/101"), 0);
    }

    void aFailedWatchlistSettlementRestoresOnlyTheWatchlist()
    {
        SessionRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        QTRY_VERIFY(rig.interactions.isLoaded());
        // The watched mark is accepted and just the removal that follows it fails, which leaves
        // the operation half done.
        m_service->script("/svc/api/interactions/watchlist/101", {Answer{.status = 404}});
        EventLog events(rig.events);
        const auto outcome = settle(rig.interactions.toggle(Interaction::watched, 101));
        // The caller asked for the watched mark and got it, so the result is a success. The failed
        // removal shows up as a rollback event for the watchlist alone.
        QVERIFY(outcome.ok());
        QVERIFY(rig.interactions.has(Interaction::watched, 101));
        QVERIFY(rig.interactions.has(Interaction::watchlist, 101));
        QCOMPARE(events.lines.last(), QStringLiteral("InteractionChange(watchlist, 101, active: true, rollback)"));
        QVERIFY(rig.interactions.writesInFlight().isEmpty());
    }

    void clearAndClearKind()
    {
        SessionRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        QTRY_VERIFY(rig.interactions.isLoaded());
        EventLog events(rig.events);
        rig.interactions.clearKind(Interaction::liked);
        QVERIFY(rig.interactions.marks(Interaction::liked).isEmpty());
        QVERIFY(rig.interactions.has(Interaction::watchlist, 101));
        // Emptying one kind leaves the store loaded, so a later load() would not fetch that kind
        // again. clear() below drops the loaded state too, and that is why the load after it
        // brings the marks back.
        QVERIFY(rig.interactions.isLoaded());
        rig.interactions.clear();
        QVERIFY(!rig.interactions.isLoaded());
        QVERIFY(!rig.interactions.has(Interaction::watchlist, 101));
        // Both calls are announced as a reload without a title, so a view has to read its marks
        // again instead of changing one.
        QCOMPARE(events.lines, (QStringList{"wholesale", "wholesale"}));
        settle(rig.interactions.load());
        QVERIFY(rig.interactions.isLoaded());
        QVERIFY(rig.interactions.has(Interaction::watchlist, 101));
    }

    void signingOutForgetsTheMarks()
    {
        SessionRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        QTRY_VERIFY(rig.interactions.isLoaded());
        settle(rig.auth.signOut());
        // Checked without polling: the marks have to be gone by the time signOut() has finished,
        // or the next screen could still show them.
        QVERIFY(!rig.interactions.isLoaded());
        QVERIFY(!rig.interactions.has(Interaction::watchlist, 101));
    }

    // Another account without a sign-out in between: its own marks, none of the first's.
    void anotherAccountGetsItsOwnMarks()
    {
        SessionRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        QTRY_VERIFY(rig.interactions.isLoaded());
        QVERIFY(rig.signIn(kBen));
        // Waits for a title that is on Ben's list and not on Ada's. A loaded flag alone would not
        // show whose marks they are.
        QTRY_VERIFY(rig.interactions.has(Interaction::watchlist, 201));
        QVERIFY(rig.interactions.isLoaded());
        QVERIFY(!rig.interactions.has(Interaction::watchlist, 101));
        QVERIFY(!rig.interactions.has(Interaction::watched, 103));
    }

    // A load still on the wire when the marks are cleared is dropped, and the next account's
    // load is not kept from starting by it.
    void aLoadInFlightAtSignOutIsDropped()
    {
        SessionRig rig(m_service->origin());
        m_service->hold("/svc/api/interactions");
        QVERIFY(rig.signIn(kAda));
        // Waits until the request has reached the service, so that the sign-out really happens
        // during a load and not before it.
        QTRY_COMPARE(m_service->count("/svc/api/interactions"), 1);
        QVERIFY(rig.interactions.isLoading());
        settle(rig.auth.signOut());
        // The request is still held at this point. The store has to let go of it at once, since a
        // loading flag left standing would keep Ben's load from starting.
        QVERIFY(!rig.interactions.isLoading());
        QVERIFY(rig.signIn(kBen));
        QVERIFY(rig.interactions.isLoading());
        // Ada's late answer can now arrive while Ben's load is running. It belongs to a load that
        // was given up and must not fill his marks.
        m_service->release("/svc/api/interactions");
        QTRY_VERIFY(rig.interactions.isLoaded());
        QVERIFY(rig.interactions.has(Interaction::watchlist, 201));
        QVERIFY(!rig.interactions.has(Interaction::watchlist, 101));
        // One request for each account: the dropped load was neither repeated nor shared.
        QCOMPARE(m_service->count("/svc/api/interactions"), 2);
    }

    // A flip of the first account that is still on the wire when the second signs in: its
    // outcome touches neither the second account's marks here nor its marks on the service.
    void aFlipOnTheWireStaysWithItsAccount()
    {
        SessionRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        QTRY_VERIFY(rig.interactions.isLoaded());
        // Holds the POST alone, so the flip stops at its first step while sign-ins and loads go on
        // as usual.
        m_service->hold("/svc/api/interactions/watched", "POST");
        EventLog events(rig.events);
        auto pending = captured(rig.interactions.toggle(Interaction::watched, 101));
        QTRY_COMPARE(m_service->count("/svc/api/interactions/watched"), 1);
        QVERIFY(rig.signIn(kBen));
        QTRY_VERIFY(rig.interactions.isLoaded());
        // The change of account has put its own lines in the log. They are dropped here so that
        // whatever appears afterwards can come only from the late answer.
        events.lines.clear();
        m_service->release("/svc/api/interactions/watched", "POST");
        // The caller still hears that the write succeeded, because it did so for Ada. What has to
        // stay out is its effect on the marks now loaded.
        QVERIFY(QCoro::waitFor(std::move(pending)).ok());
        QVERIFY(!rig.interactions.has(Interaction::watched, 101));
        QVERIFY(events.lines.isEmpty());
        QCOMPARE(m_service->count("/svc/api/interactions/watchlist/101"), 0); // not sent with Ben's session
        QCOMPARE(dumpJson(serviceMarks(*m_service, "u-ben")),
                 QByteArray(R"({"watched":[202],"watchlist":[201],"liked":[]})"));
        // The mark was sent with Ada's session and belongs to her, so the service keeps it even
        // though she is no longer signed in here.
        QCOMPARE(dumpJson(serviceMarks(*m_service, "u-ada")["watched"]), QByteArray("[103,101]"));
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestInteractionsStore)
#include "test_interactions_store.moc"
