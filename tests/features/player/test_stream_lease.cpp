// The player's stream lease on its own, against the stand-in's lease routes on the test clock: a
// renewal hands the new link to the reopen and is in force only when the reopen says so, a
// refused renewal is retried later on the old link, ending closes with the reason once, and a
// claim held for the next start is taken once.
#include "core/stream/stream_rig.h"
#include "devservice/test_accounts.h"
#include "core/stream/premium_stream_api.h"
#include "core/stream/stream_api.h"
#include "core/telemetry/scheduler.h"
#include "features/player/stream_lease.h"

#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

constexpr char kRenewPath[] = "/svc/api/premium/stream/renew";
constexpr char kClosePath[] = "/svc/api/premium/stream/close";

} // namespace

class TestStreamLease : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> service;
    std::unique_ptr<StreamRig> rig;
    std::unique_ptr<StreamApi> streams;
    std::unique_ptr<ManualScheduler> scheduler;
    StreamClaim claim;

    Json leases() { return service->control("GET", QStringLiteral("/__control/stream/leases")); }
    QStringList closeReasons()
    {
        QStringList out;
        const Json state = leases(); // kept: the loop must not run over a temporary's insides
        for (const Json &c : state["closes"])
            out.append(QString::fromStdString(c["reason"].get<std::string>()));
        return out;
    }
    // Moves the test clock and the lease clock of the service together.
    void advance(qint64 ms)
    {
        service->control("POST", QStringLiteral("/__control/stream/advance"), Json{{"ms", ms}});
        scheduler->advance(ms);
    }
    StreamSession claimed()
    {
        const auto answer = settle(streams->claim(claim));
        if (!answer.ok())
            qFatal("the stand-in refused the claim");
        return *answer.value;
    }

private slots:
    void initTestCase()
    {
        service = std::make_unique<StandIn>();
        rig = std::make_unique<StreamRig>(service->origin());
        QVERIFY(rig->signIn(kAda));
        streams = std::make_unique<StreamApi>(rig->client, rig->clock);
        const qint64 film = service->control("GET", QStringLiteral("/__control/stream/examples")).at("movie").get<qint64>();
        const auto read = settle(PremiumStreamApi::catalogue(film, rig->client));
        QVERIFY(read.ok());
        const StreamCandidate c = std::get<MovieCatalogue>(*read.value).candidates.first();
        claim = StreamClaim{.channelId = c.channelId, .contentId = film, .messageId = c.messageId,
                            .sizeBytes = c.sizeBytes, .title = QStringLiteral("Block Party")};
    }

    void init()
    {
        service->reset();
        QVERIFY(rig->signIn(kAda));
        // A scheduler of each test's own: nothing an earlier lease left pending counts here.
        scheduler = std::make_unique<ManualScheduler>(rig->clock);
        // A 62 s lease: its renewal falls due 2 s after the claim.
        service->control("POST", QStringLiteral("/__control/stream/settings"),
                         Json{{"lifetimeMs", 62'000}, {"nowMs", rig->clock.nowMs()}});
    }

    // The renewed link reaches the reopen with the session it renews; the lease takes it only when
    // the reopen says the player follows it, and then schedules the next renewal.
    void aRenewalIsInForceOnlyWhenTheReopenSaysSo_data()
    {
        QTest::addColumn<bool>("followed");
        QTest::newRow("followed") << true;
        QTest::newRow("refused") << false;
    }
    void aRenewalIsInForceOnlyWhenTheReopenSaysSo()
    {
        QFETCH(bool, followed);
        StreamLease lease(streams.get(), scheduler.get());
        QSignalSpy renewed(&lease, &StreamLease::renewed);
        std::optional<StreamSession> from;
        std::optional<StreamSession> to;
        lease.setReopen([&](StreamSession f, StreamSession r) -> QCoro::Task<bool> {
            from = f;
            to = r;
            co_return followed;
        });
        const StreamSession first = claimed();
        lease.adopt(first);
        lease.keepRenewed(first);
        QVERIFY(lease.renewalDue());
        QCOMPARE(scheduler->pending(), 1);
        advance(2'000);
        QTRY_VERIFY_WITH_TIMEOUT(to.has_value(), 10000);
        QCOMPARE(from->sessionToken, first.sessionToken);
        QCOMPARE(to->sessionToken, first.sessionToken);
        QVERIFY(to->url != first.url);
        QCOMPARE(leases()["leases"][0]["renewals"].get<int>(), 1);
        if (followed) {
            QTRY_COMPARE(renewed.size(), 1);
            QCOMPARE(lease.session()->url, to->url);
            QCOMPARE(scheduler->pending(), 1); // the next renewal
        } else {
            // The old link plays on; the health checks take over when it ends.
            QCOMPARE(renewed.size(), 0);
            QCOMPARE(lease.session()->url, first.url);
            QVERIFY(!lease.renewalDue());
        }
    }

    // A renewal the service does not answer is tried again 20 s later, the old link in force.
    void aRefusedRenewalIsRetriedLater()
    {
        StreamLease lease(streams.get(), scheduler.get());
        int reopens = 0;
        lease.setReopen([&](StreamSession, StreamSession) -> QCoro::Task<bool> {
            ++reopens;
            co_return true;
        });
        const StreamSession first = claimed();
        lease.adopt(first);
        lease.keepRenewed(first);
        service->script(QString::fromLatin1(kRenewPath), {Answer{.status = 500, .times = 10}});
        advance(2'000);
        QTRY_VERIFY_WITH_TIMEOUT(service->count(QString::fromLatin1(kRenewPath)) >= 1, 10000);
        QTRY_COMPARE(scheduler->pending(), 1);
        QCOMPARE(scheduler->nextDue() - rig->clock.monotonicMs(), qint64(20'000));
        QCOMPARE(lease.session()->url, first.url);
        QCOMPARE(reopens, 0);
    }

    // Coming back near the expiry renews at once; well before it, nothing happens.
    void aLapsingLinkIsRenewedAtOnce()
    {
        StreamLease lease(streams.get(), scheduler.get());
        lease.setReopen([](StreamSession, StreamSession) -> QCoro::Task<bool> { co_return true; });
        const StreamSession first = claimed();
        lease.adopt(first);
        QVERIFY(lease.lapsing()); // a 62 s link lapses within 120 s
        lease.renewIfLapsing();
        QTRY_COMPARE_WITH_TIMEOUT(service->count(QString::fromLatin1(kRenewPath)), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(leases()["leases"][0]["renewals"].get<int>(), 1, 10000);
    }

    // Ending closes the lease once with its reason and stops the renewal; a second end closes
    // nothing more.
    void endingClosesOnceWithTheReason()
    {
        StreamLease lease(streams.get(), scheduler.get());
        const StreamSession first = claimed();
        lease.adopt(first);
        lease.keepRenewed(first);
        lease.end(QStringLiteral("quality-switch"));
        QVERIFY(!lease.session());
        QVERIFY(!lease.renewalDue());
        QCOMPARE(scheduler->pending(), 0);
        QTRY_COMPARE(closeReasons(), QStringList{QStringLiteral("quality-switch")});
        QCOMPARE(service->count(QString::fromLatin1(kClosePath)), 1);
        lease.end(QStringLiteral("closed"));
        QVERIFY(!lease.session());
        // Nothing was left to close: the next close the stand-in hears is another lease's.
        const StreamSession other = claimed();
        lease.adopt(other);
        lease.end(QStringLiteral("closed"));
        QTRY_COMPARE(service->count(QString::fromLatin1(kClosePath)), 2);
        QCOMPARE(closeReasons(), (QStringList{QStringLiteral("quality-switch"), QStringLiteral("closed")}));
    }

    // A claim held for the next start is taken once, and holding it claims nothing.
    void aHeldClaimIsTakenOnce()
    {
        StreamLease lease(streams.get(), scheduler.get());
        const StreamSession held = claimed();
        lease.holdForNextStart(held);
        QVERIFY(!lease.session());
        const auto taken = lease.takeHeld();
        QVERIFY(taken);
        QCOMPARE(taken->sessionToken, held.sessionToken);
        QVERIFY(!lease.takeHeld());
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestStreamLease)
#include "test_stream_lease.moc"
