// The Me screen's state, against the stand-in: the counts with the viewer's
// optimistic marks over the statistics, clamped, and the loads of one viewer kept from the next.

#include "support/session_rig.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include "core/catalogue/interactions_api.h"
#include "core/session/interaction_events.h"
#include "core/session/interactions_store.h"
#include "features/me/me_screen/me_screen_controller.h"

#include <QTest>

#include <algorithm>

using Answer = StandIn::Answer;

namespace {

struct LibrarySourceRig : AuthRig {
    InteractionEvents events;
    // Takes a reference to events, so it must stay below it: members are built in the order they
    // are declared.
    InteractionsStore interactions{client, auth, events};
    explicit LibrarySourceRig(const QString &origin) : AuthRig(origin) {}

    // The controller gets pointers into this rig, so the rig must outlive it. The tests keep the
    // controller in a local variable, which is gone before cleanup() drops the rig.
    std::unique_ptr<MeScreenController> source()
    {
        return std::make_unique<MeScreenController>(MeScreenController::Services{&client, &auth, &interactions, &events});
    }
};

// Unless told otherwise the change is unsettled, meaning a mark the service has not confirmed yet.
// The direct announcements in these tests are all of that kind.
InteractionChange libraryChange(Interaction kind, qint64 id, bool active, bool settled = false)
{
    return InteractionChange{.kind = kind, .contentId = id, .active = active, .settled = settled};
}

// Tells that the three loads have ended, not that they brought anything: an empty or a failed
// answer counts as loaded too.
bool libraryLoaded(const MeScreenController &source)
{
    return source.statsLoaded() && source.lists().isValid() && source.recent().isValid();
}

} // namespace

class TestMeScreenController : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<LibrarySourceRig> m_rig;

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    void init()
    {
        // Several tests wait for an exact number of requests, such as 1, so requests from the test
        // before must not be counted.
        m_service->reset();
        m_rig = std::make_unique<LibrarySourceRig>(m_service->origin());
    }
    void cleanup() { m_rig.reset(); }

    void loadsForTheViewerAndCountsHerMarks()
    {
        QVERIFY(m_rig->signIn(kBen));
        auto source = m_rig->source();
        QTRY_VERIFY_WITH_TIMEOUT(libraryLoaded(*source), 20000);
        // ben: 3 watched, 5 on the watchlist, 1 liked, nothing saved, no list.
        QCOMPARE(source->watchedCount(), 3.0);
        QCOMPARE(source->watchlistCount(), 5.0);
        QCOMPARE(source->likedCount(), 1.0);
        QCOMPARE(source->savedLists(), 0.0);
        QCOMPARE(source->listsPage()->total, 0);
        // The rail of recently watched titles asks for 18.
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/interactions/watched")).first().queryItems().queryItemValue(QStringLiteral("limit")),
                 QStringLiteral("18"));

        m_rig->events.announce(libraryChange(Interaction::watchlist, 42, true));
        // The 5 of the statistics plus a delta of 1; nothing was written to the service.
        QCOMPARE(source->watchlistCount(), 6.0);
        m_rig->events.announce(libraryChange(Interaction::watched, 42, true));
        QCOMPARE(source->watchedCount(), 4.0);
        QCOMPARE(source->watchedThisYearCount(), 2.0);
        // A refused write announces its rollback.
        m_rig->events.announce(libraryChange(Interaction::watchlist, 42, false));
        QCOMPARE(source->watchlistCount(), 5.0);
        // A watched delta below the server's count shows 0.
        for (qint64 id = 1; id <= 8; ++id)
            m_rig->events.announce(libraryChange(Interaction::watched, 100 + id, false));
        // The statistics say 3, and the delta is 1 - 8 = -7. The sum of -4 is shown as 0.
        QCOMPARE(source->watchedCount(), 0.0);
    }

    void aSettledChangeRereadsAndFoldsTheDelta()
    {
        QVERIFY(m_rig->signIn(kBen));
        auto source = m_rig->source();
        QTRY_VERIFY_WITH_TIMEOUT(libraryLoaded(*source), 20000);
        // Taken as a baseline once the loads are done, so that the re-read is counted from here.
        const int reads = m_service->count(QStringLiteral("/svc/api/me/stats"));
        // A like held at the service: counted at once, then re-read once the service confirms it.
        m_service->hold(QStringLiteral("/svc/api/interactions/liked"), "POST");
        // The task runs as soon as it is called, up to its first wait, so the next line finds the
        // count raised without any event handling.
        QCoro::Task<bool> liking = m_rig->interactions.toggle(Interaction::liked, 42);
        QCOMPARE(source->likedCount(), 2.0);
        QTRY_COMPARE_WITH_TIMEOUT(m_service->count(QStringLiteral("/svc/api/interactions/liked")), 1, 20000);
        // The write has reached the service but is unanswered: an unconfirmed mark does not cause
        // a re-read.
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/me/stats")), reads);
        // Must come before settle, which would otherwise wait for an answer that is being held.
        m_service->release(QStringLiteral("/svc/api/interactions/liked"), "POST");
        QVERIFY(settle(std::move(liking)).ok());
        QTRY_COMPARE_WITH_TIMEOUT(m_service->count(QStringLiteral("/svc/api/me/stats")), reads + 1, 20000);
        // The stand-in's sparse record never changes: the delta it was read for folds away.
        QTRY_COMPARE_WITH_TIMEOUT(source->likedCount(), 1.0, 20000);
    }

    void whileTheStatisticsLoadOnlyTheDeltasShow()
    {
        QVERIFY(m_rig->signIn(kBen));
        // Held before the controller exists, because making it sends the request.
        m_service->hold(QStringLiteral("/svc/api/me/stats"));
        auto source = m_rig->source();
        QTRY_COMPARE_WITH_TIMEOUT(m_service->count(QStringLiteral("/svc/api/me/stats")), 1, 20000);
        QVERIFY(!source->statsLoaded());
        m_rig->events.announce(libraryChange(Interaction::watchlist, 42, true));
        // Missing statistics count as 0, so the delta stands alone: 0 + 1.
        QCOMPARE(source->watchlistCount(), 1.0);
        QCOMPARE(source->savedFranchises(), 0.0);
        m_service->release(QStringLiteral("/svc/api/me/stats"));
        QTRY_VERIFY_WITH_TIMEOUT(source->statsLoaded(), 20000);
        // The mark came after this read was sent, so its answer does not fold the delta away: 5 +
        // 1.
        QCOMPARE(source->watchlistCount(), 6.0);
    }

    void failedLoadsShowTheirEmptyForms()
    {
        QVERIFY(m_rig->signIn(kBen));
        for (const char *path : {"/svc/api/me/stats", "/svc/api/lists", "/svc/api/interactions/watched"})
            m_service->script(QString::fromLatin1(path), {Answer{.status = 404, .body = "{}", .times = 10}}, "GET");
        auto source = m_rig->source();
        // A refused load still ends as loaded, with an empty page, so the screen does not wait for
        // ever.
        QTRY_VERIFY_WITH_TIMEOUT(libraryLoaded(*source), 20000);
        QCOMPARE(source->watchedCount(), 0.0);
        QCOMPARE(source->listsPage()->items.size(), 0);
        QCOMPARE(source->recent().toList().size(), 0);
    }

    void anotherViewersAnswersAreDropped()
    {
        QVERIFY(m_rig->signIn(kAda));
        m_service->hold(QStringLiteral("/svc/api/lists"));
        auto source = m_rig->source();
        // ada's request has to be on its way before the viewer changes, or there would be no old
        // answer to drop.
        QTRY_COMPARE_WITH_TIMEOUT(m_service->count(QStringLiteral("/svc/api/lists")), 1, 20000);
        m_rig->events.announce(libraryChange(Interaction::watchlist, 42, true));
        QVERIFY(m_rig->signIn(kBen));
        // The change of viewer forgot the deltas and started ben's loads.
        QTRY_VERIFY_WITH_TIMEOUT(m_service->count(QStringLiteral("/svc/api/lists")) >= 2, 20000);
        // At least two held answers are let go, ada's and ben's, so the outdated one really comes
        // in.
        QVERIFY(m_service->release(QStringLiteral("/svc/api/lists")) >= 2);
        QTRY_VERIFY_WITH_TIMEOUT(libraryLoaded(*source), 20000);
        // The loaded state may rest on ben's answers alone; syncing the client's requests first
        // lets the checks below notice a late answer for ada.
        QVERIFY(syncRequests(m_rig->client));
        // ada has four lists; ben, whose page is the one kept, none.
        QCOMPARE(source->listsPage()->total, 0);
        // 5 and not 6: the mark made while ada was signed in is not carried over to ben.
        QCOMPARE(source->watchlistCount(), 5.0);
    }

    // A write the service refuses: the count rises at once and falls back with the rollback.
    void aRefusedWriteFallsBack()
    {
        QVERIFY(m_rig->signIn(kBen));
        auto source = m_rig->source();
        QTRY_VERIFY_WITH_TIMEOUT(libraryLoaded(*source), 20000);
        // Only POST is refused, so reads of the same path are answered as usual.
        m_service->script(QStringLiteral("/svc/api/interactions/watchlist"), {Answer{.status = 403, .body = "{}", .times = 5}}, "POST");
        QCoro::Task<bool> adding = m_rig->interactions.toggle(Interaction::watchlist, 77);
        QCOMPARE(source->watchlistCount(), 6.0);
        // The delta is kept by the name of its mark, apart from the 5 of the statistics.
        QCOMPARE(source->deltasMap().value(QStringLiteral("watchlist")).toInt(), 1);
        (void)settle(std::move(adding));
        QTRY_COMPARE_WITH_TIMEOUT(source->watchlistCount(), 5.0, 20000);
        // After the rollback the entry may be gone or stand at 0; both mean no change.
        QVERIFY(source->deltasMap().isEmpty() || source->deltasMap().value(QStringLiteral("watchlist")).toInt() == 0);
    }

    // The chosen tab outlives a pull and a change of viewer; an unknown tab is refused.
    void theTabOutlivesReloadsAndViewers()
    {
        QVERIFY(m_rig->signIn(kBen));
        auto source = m_rig->source();
        QCOMPARE(source->tab(), QStringLiteral("library"));
        source->setTab(QStringLiteral("settings"));
        // The unknown name leaves the last valid choice in place rather than returning to the
        // library tab.
        source->setTab(QStringLiteral("nowhere"));
        QCOMPARE(source->tab(), QStringLiteral("settings"));
        QTRY_VERIFY_WITH_TIMEOUT(libraryLoaded(*source), 20000);
        // A pull starts the three loads and returns at once; what is shown stays until they answer.
        source->refresh();
        // No events are handled between refresh() and this check, so it would fail if a refresh
        // cleared the old values first.
        QVERIFY(libraryLoaded(*source));
        QCOMPARE(source->tab(), QStringLiteral("settings"));
        QVERIFY(m_rig->signIn(kAda));
        QTRY_VERIFY_WITH_TIMEOUT(libraryLoaded(*source), 20000);
        QCOMPARE(source->tab(), QStringLiteral("settings"));
    }

    // The recently watched answer of the viewer before is dropped as well.
    void anotherViewersRecentIsDropped()
    {
        QVERIFY(m_rig->signIn(kAda));
        // Made like the test of the lists above, with only the reads held.
        m_service->hold(QStringLiteral("/svc/api/interactions/watched"), "GET");
        auto source = m_rig->source();
        QTRY_COMPARE_WITH_TIMEOUT(m_service->count(QStringLiteral("/svc/api/interactions/watched")), 1, 20000);
        QVERIFY(m_rig->signIn(kBen));
        QTRY_VERIFY_WITH_TIMEOUT(m_service->count(QStringLiteral("/svc/api/interactions/watched")) >= 2, 20000);
        m_service->release(QStringLiteral("/svc/api/interactions/watched"), "GET");
        QTRY_VERIFY_WITH_TIMEOUT(libraryLoaded(*source), 20000);
        QVERIFY(syncRequests(m_rig->client));
        // ben's titles, not ada's.
        Outcome<ApiPage> bens = settle(fetchMyInteraction(QStringLiteral("watched"), 18, m_rig->client));
        QVERIFY(bens.ok());
        QCOMPARE(source->recent().toList().size(), bens.value->items.size());
        // ben's own answer, fetched with the same limit of 18, is the measure here. An equal size
        // could be chance, so the first title is compared too. Calling first() relies on ben
        // having watched titles.
        QCOMPARE(source->recent().toList().first().toMap().value(QStringLiteral("contentId")).toLongLong(),
                 bens.value->items.first().contentId);
    }

    // The stand-in's large history, for tests and measurements of long statistics.
    void aLargeHistoryAccount()
    {
        // Set before the sign-in and for ben alone. This test calls the fetch functions directly
        // and makes no controller.
        m_service->control("POST", QStringLiteral("/__control/me-stats/large-history"), Json{{"user", "u-ben"}});
        QVERIFY(m_rig->signIn(kBen));
        Outcome<MeStats> stats = settle(fetchMeStats(m_rig->client));
        QVERIFY(stats.ok());
        QCOMPARE(stats.value->topCountries.size(), 120);
        QCOMPARE(stats.value->topActors.size(), 500);
        QCOMPARE(stats.value->topDirectors.size(), 500);
        QCOMPARE(stats.value->topTags.size(), 1000);
        QVERIFY(std::all_of(stats.value->topActors.cbegin(), stats.value->topActors.cend(),
                            [](const StatPerson &p) { return p.photo.has_value() && !p.photo->isEmpty(); }));
        Outcome<QList<Milestone>> milestones = settle(fetchMilestones(m_rig->client));
        QVERIFY(milestones.ok());
        QCOMPARE(milestones.value->size(), 60);
        // The last of the 60 is asked for its titles, so the end of the long list is backed by
        // items as well.
        Outcome<ApiPage> last = settle(fetchMilestoneItems(milestones.value->last().key, m_rig->client));
        QVERIFY(last.ok());
        QVERIFY(!last.value->items.isEmpty());
        // Others keep their own.
        QVERIFY(m_rig->signIn(kAda));
        milestones = settle(fetchMilestones(m_rig->client));
        QCOMPARE(milestones.value->size(), 13);
    }
};

QUINTARO_TEST_MAIN(TestMeScreenController)
#include "test_me_screen_controller.moc"
