// The mirror of the resume list on the service: what it sends, how reports collapse while a
// request is on the wire, what it pulls and merges, and that one account's progress never
// reaches another's.

#include "session_rig.h"
#include "support/test_main.h"

#include <QTest>

using Answer = StandIn::Answer;
using Report = ContinueWatching::Report;

namespace {

// The title is derived from the id, so film(7, 300) is "Title 7", which a later check looks for in
// what the service stored. The default duration of 3600 keeps the positions used here well inside
// the film.
Report film(qint64 id, int position, int duration = 3600)
{
    Report r;
    r.contentId = id;
    r.position = position;
    r.duration = duration;
    r.title = QStringLiteral("Title %1").arg(id);
    return r;
}

Json serviceProgress(StandIn &service, const char *user)
{
    return service.control("GET", QStringLiteral("/__control/progress?user=") + QLatin1String(user))["items"];
}

// Keeps the order of the items, so comparing the result checks the order of the list as well as
// its contents.
QList<qint64> titlesOf(const Json &items)
{
    QList<qint64> out;
    for (const Json &item : items)
        out.append(item["contentId"].get<qint64>());
    return out;
}

QList<qint64> localTitles(const ContinueWatching &list)
{
    QList<qint64> out;
    for (const auto &e : list.entries())
        out.append(e.contentId);
    return out;
}

// Pulls and reports share one path and differ in their method, hence the filter. The bodies come
// in log order, and a request counts once it has arrived: one that is still held or was answered
// with an error is included.
QList<Json> posted(StandIn &service)
{
    QList<Json> bodies;
    for (const auto &r : service.log("/svc/api/watch-progress"))
        if (r.method == "POST")
            bodies.append(r.json());
    return bodies;
}

// A signed-in rig whose first pull is over.
struct SyncedRig : SessionRig {
    // The list is loaded before the sync starts and before anyone signs in. The closing refresh
    // waits for the pull that sign-in sets off, so a test begins with one GET on the path. That is
    // why later tests expect a count of 2 after one further request.
    SyncedRig(StandIn &service, const TestAccount &account) : SessionRig(service.origin())
    {
        settle(continueWatching.load());
        sync.start();
        if (signIn(account))
            settle(sync.refresh());
    }
};

} // namespace

class TestProgressSync : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandIn> m_service;

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    void init() { m_service->reset(); }

    void signedOutNothingIsSentOrPulled()
    {
        SessionRig rig(m_service->origin());
        rig.sync.start();
        // The film goes into the local list and out again, so the list ends empty while both a
        // report and a removal have been offered to the sync.
        settle(rig.continueWatching.record(film(1, 100)));
        settle(rig.continueWatching.remove(1));
        settle(rig.sync.refresh());
        QCOMPARE(rig.continueWatching.entries().size(), 0);
        // This log is not filtered by method, so it also shows that the signed-out refresh sent no
        // GET.
        QCOMPARE(m_service->log("/svc/api/watch-progress").size(), 0);
    }

    void reportsAndRemovalsReachTheService()
    {
        SyncedRig rig(*m_service, kAda);
        settle(rig.continueWatching.record(film(7, 300)));
        // Settling the record call does not wait for the POST, so the service's side has to be
        // polled.
        QTRY_COMPARE(titlesOf(serviceProgress(*m_service, "u-ada")), QList<qint64>{7});
        const Json stored = serviceProgress(*m_service, "u-ada")[0];
        QCOMPARE(stored["position"].get<int>(), 300);
        // The position is a field of the record itself, while the title travels inside its
        // payload.
        QCOMPARE(stored["payload"]["title"].get<std::string>(), std::string("Title 7"));
        settle(rig.continueWatching.remove(7));
        QTRY_COMPARE(serviceProgress(*m_service, "u-ada").size(), std::size_t(0));
        QVERIFY(titlesOf(serviceProgress(*m_service, "u-ben")).isEmpty());
    }

    // Ten reports while one POST is held: exactly one more POST, carrying the last.
    void reportsCollapseWhileARequestIsOnTheWire()
    {
        SyncedRig rig(*m_service, kAda);
        // The hold is placed after the rig's first pull and before the first report, and it names
        // POST, so the report is the request that gets stuck.
        m_service->hold("/svc/api/watch-progress", "POST");
        settle(rig.continueWatching.record(film(7, 100)));
        QTRY_COMPARE(m_service->count("/svc/api/watch-progress"), 2); // the pull and the POST
        for (int i = 1; i <= 10; ++i)
            settle(rig.continueWatching.record(film(7, 100 + 10 * i)));
        // The report on the wire is not counted. The ten later ones, positions 110 to 200, share a
        // single waiting slot for title 7.
        QCOMPARE(rig.sync.queued(), 1);
        m_service->release("/svc/api/watch-progress", "POST");
        // The log is complete only when the queue has drained; read earlier, it could still lack
        // the second POST.
        QTRY_VERIFY(!rig.sync.isDraining());
        const auto bodies = posted(*m_service);
        QCOMPARE(bodies.size(), 2);
        QCOMPARE(bodies.at(0)["position"].get<int>(), 100);
        QCOMPARE(bodies.at(1)["position"].get<int>(), 200);
        QCOMPARE(serviceProgress(*m_service, "u-ada")[0]["position"].get<int>(), 200);
    }

    void aTitleKeepsItsPlaceInTheQueue()
    {
        SyncedRig rig(*m_service, kAda);
        m_service->hold("/svc/api/watch-progress", "POST");
        settle(rig.continueWatching.record(film(9, 100))); // on the wire
        // The POST for 9 must have arrived before the next reports are made, so that they meet a
        // busy line and have to queue.
        QTRY_COMPARE(m_service->count("/svc/api/watch-progress"), 2);
        settle(rig.continueWatching.record(film(1, 100))); // A
        settle(rig.continueWatching.record(film(2, 100))); // B
        settle(rig.continueWatching.record(film(1, 150))); // A again
        m_service->release("/svc/api/watch-progress", "POST");
        QTRY_VERIFY(!rig.sync.isDraining());
        QList<std::pair<qint64, int>> sent;
        for (const Json &body : posted(*m_service))
            sent.append({body["contentId"].get<qint64>(), body["position"].get<int>()});
        // The queue goes from 1 at 100, 2 at 100 to 1 at 150, 2 at 100: the newer report replaces
        // the value but not the place, so title 1 still leaves before title 2.
        QCOMPARE(sent, (QList<std::pair<qint64, int>>{{9, 100}, {1, 150}, {2, 100}}));
    }

    // A lost DELETE is overtaken by nothing: the client's retries carry it.
    void aRemovalIsRetried()
    {
        SyncedRig rig(*m_service, kAda);
        settle(rig.continueWatching.record(film(7, 300)));
        QTRY_COMPARE(serviceProgress(*m_service, "u-ada").size(), std::size_t(1));
        // One answer is scripted, so the first DELETE gets the 503 and the next one is handled
        // normally.
        m_service->script("/svc/api/watch-progress/7", {Answer{.status = 503}}, "DELETE");
        settle(rig.continueWatching.remove(7));
        QTRY_VERIFY(!rig.sync.isDraining());
        // Two requests on the title's own path: the refused one and its retry.
        QTRY_COMPARE(m_service->count("/svc/api/watch-progress/7"), 2);
        QCOMPARE(serviceProgress(*m_service, "u-ada").size(), std::size_t(0));
    }

    // Unlike a removal, a failed report is not retried, since the next report for the title
    // carries a newer position anyway. The failure must not stop the queue: 400 still gets through
    // after 300 was lost.
    void aFailedPostIsDroppedAndTheNextReportCarriesOn()
    {
        SyncedRig rig(*m_service, kAda);
        m_service->script("/svc/api/watch-progress", {Answer{.status = 500}}, "POST");
        settle(rig.continueWatching.record(film(7, 300)));
        QTRY_VERIFY(!rig.sync.isDraining());
        QCOMPARE(posted(*m_service).size(), 1); // one attempt
        settle(rig.continueWatching.record(film(7, 400)));
        QTRY_COMPARE(serviceProgress(*m_service, "u-ada").size(), std::size_t(1));
        QCOMPARE(serviceProgress(*m_service, "u-ada")[0]["position"].get<int>(), 400);
    }

    void signingInPullsAndMergesTheServicesList()
    {
        // Five items, of which two survive. 12 is dropped for its position of 10, 13 for its
        // "local:" season key and 14 for its missing updatedAt. 15 has no payload and so gets the
        // placeholder title.
        m_service->control("POST", "/__control/progress/seed",
                           Json{{"user", "u-ada"},
                                {"items",
                                 Json::array({Json{{"contentId", 11}, {"position", 600}, {"duration", 3600},
                                                   {"updatedAt", "2026-01-01T10:00:00Z"},
                                                   {"payload", {{"title", "Eleven"}, {"backdrop", "b11"}}}},
                                              Json{{"contentId", 12}, {"position", 10}, {"duration", 3600},
                                                   {"updatedAt", "2026-01-01T10:00:00Z"}},
                                              Json{{"contentId", 13}, {"position", 50}, {"duration", 3600},
                                                   {"seasonKey", "local:x"}, {"updatedAt", "2026-01-01T10:00:00Z"}},
                                              Json{{"contentId", 14}, {"position", 50}, {"duration", 3600}},
                                              Json{{"contentId", 15}, {"position", 70}, {"duration", 3600},
                                                   {"updatedAt", "2026-01-01T09:00:00Z"}}})}});
        // A plain rig is used and refresh is not called, so the pull seen here must come from the
        // sign-in itself.
        SessionRig rig(m_service->origin());
        settle(rig.continueWatching.load());
        rig.sync.start();
        QVERIFY(rig.signIn(kAda));
        QTRY_COMPARE(localTitles(rig.continueWatching), (QList<qint64>{11, 15}));
        QCOMPARE(rig.continueWatching.entryFor(11)->title, QStringLiteral("Eleven"));
        QCOMPARE(rig.continueWatching.entryFor(11)->backdrop, std::optional(QStringLiteral("b11")));
        QCOMPARE(rig.continueWatching.entryFor(15)->title, QStringLiteral("Continue watching"));
        // The merge is not sent back.
        QCOMPARE(posted(*m_service).size(), 0);
    }

    void refreshJoinsThePullOnTheWire()
    {
        SyncedRig rig(*m_service, kAda);
        m_service->hold("/svc/api/watch-progress", "GET");
        // Both calls are started without waiting. Waiting for the first one here would hang,
        // because its GET is held until the release below.
        auto first = captured(finished(rig.sync.refresh()));
        auto second = captured(finished(rig.sync.refresh()));
        QTRY_COMPARE(m_service->count("/svc/api/watch-progress"), 2); // the sign-in pull and this one
        m_service->release("/svc/api/watch-progress", "GET");
        QVERIFY(QCoro::waitFor(std::move(first)).ok());
        QVERIFY(QCoro::waitFor(std::move(second)).ok());
        // Counted again after both have finished, to show that the second call did not send a GET
        // of its own later.
        QCOMPARE(m_service->count("/svc/api/watch-progress"), 2);
    }

    void aFailedPullLeavesTheListAlone()
    {
        SyncedRig rig(*m_service, kAda);
        settle(rig.continueWatching.record(film(3, 300)));
        m_service->script("/svc/api/watch-progress", {Answer{.status = 500}}, "GET");
        settle(rig.sync.refresh());
        QCOMPARE(localTitles(rig.continueWatching), QList<qint64>{3});
        // The second kind of failure: an answer that arrives but whose items are text instead of a
        // list.
        m_service->script("/svc/api/watch-progress", {Answer{.json = Json{{"items", "none"}}}}, "GET");
        settle(rig.sync.refresh());
        QCOMPARE(localTitles(rig.continueWatching), QList<qint64>{3});
    }

    // Signed in as one account and at once as another: nothing of the first, no resume point,
    // no queued report and no late pull, reaches the second.
    void theFirstAccountsProgressNeverReachesTheSecond()
    {
        m_service->control("POST", "/__control/progress/seed",
                           Json{{"user", "u-ada"},
                                {"items", Json::array({Json{{"contentId", 21}, {"position", 600}, {"duration", 3600},
                                                            {"updatedAt", "2026-01-01T10:00:00Z"}}})}});
        SessionRig rig(m_service->origin());
        settle(rig.continueWatching.load());
        rig.sync.start();
        // Must come before the sign-in, or the first pull could finish before the accounts change.
        m_service->hold("/svc/api/watch-progress", "GET");
        QVERIFY(rig.signIn(kAda));
        QTRY_COMPARE(m_service->count("/svc/api/watch-progress"), 1); // Ada's pull, held

        m_service->hold("/svc/api/watch-progress", "POST");
        settle(rig.continueWatching.record(film(31, 300))); // on the wire with Ada's session
        QTRY_COMPARE(posted(*m_service).size(), 1);
        settle(rig.continueWatching.record(film(32, 300))); // queued behind it

        QVERIFY(rig.signIn(kBen));
        QVERIFY(rig.continueWatching.entries().isEmpty()); // Ada's resume points are gone
        QCOMPARE(rig.sync.userId(), std::optional(QStringLiteral("u-ben")));
        // The waiting report for 32 is discarded by the change of account itself, while the POST
        // for 31 is still held.
        QCOMPARE(rig.sync.queued(), 0);

        m_service->release("/svc/api/watch-progress", "POST");
        m_service->release("/svc/api/watch-progress", "GET");
        QTRY_VERIFY(!rig.sync.isDraining());
        settle(rig.sync.refresh()); // after Ben's pull
        QCOMPARE(posted(*m_service).size(), 1); // 32 never went out
        QVERIFY(rig.continueWatching.entries().isEmpty()); // Ada's late pull was not merged
        QVERIFY(serviceProgress(*m_service, "u-ben").empty());
        // 31 is stored under the first account, although it was released after the switch, because
        // the request had left with her session.
        QCOMPARE(titlesOf(serviceProgress(*m_service, "u-ada")), (QList<qint64>{31, 21}));

        // Dropping the old account's work must not leave the mirror stuck, so a new report has to
        // reach the second account.
        settle(rig.continueWatching.record(film(41, 300)));
        QTRY_COMPARE(titlesOf(serviceProgress(*m_service, "u-ben")), QList<qint64>{41});
    }

    void signingOutForgetsTheViewer()
    {
        SyncedRig rig(*m_service, kAda);
        settle(rig.auth.signOut());
        QCOMPARE(rig.sync.userId(), std::nullopt);
        settle(rig.continueWatching.record(film(5, 300)));
        // The report for 5 was made after the sign-out and so is not sent.
        QCOMPARE(posted(*m_service).size(), 0);
        // Mirroring resumes, with a pull, at the next sign-in.
        QVERIFY(rig.signIn(kAda));
        // The pull of the first sign-in and that of the second make two.
        QTRY_COMPARE(m_service->count("/svc/api/watch-progress"), 2);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestProgressSync)
#include "test_progress_sync.moc"
