// The player's health checks on their own, with the real engine over the stand-in and the checks'
// scheduler on a test clock: an engine error before playback moved is held back for 8 s and then
// counts once (a refused link marked as such), and not at all once playback moved or the viewer
// paused; a stream that says it ended far from its end asks for one reconnect, then for the
// lost-connection notice.

#include "core/telemetry/scheduler.h"
#include "core/utils/clock.h"
#include "features/player/data/playback_health.h"
#include "features/player/mpv_player.h"
#include "features/player/player_health.h"
#include "support/stand_in.h"
#include "support/test_main.h"
#include "support/watched_task.h"

#include <QSignalSpy>
#include <QTest>

#include <clocale>
#include <memory>

using Answer = StandIn::Answer;

class TestPlayerHealthChecks : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> service;
    TestClock clock;
    ManualScheduler scheduler{clock};
    PlayerHealth::Facts facts;
    QStringList asked;

    PlayerHealth::Roads roads()
    {
        PlayerHealth::Roads r;
        r.facts = [this] { return facts; };
        r.correctSync = [this](double correction) { asked << QStringLiteral("sync %1").arg(correction); };
        r.reconnect = [this](QString reason, std::optional<double> from) {
            asked << QStringLiteral("reconnect %1 from %2").arg(reason).arg(from.value_or(-1));
        };
        r.lostConnection = [this](double position) { asked << QStringLiteral("lost at %1").arg(position); };
        r.retrySoftwareDecode = [this](QString reason) { asked << QStringLiteral("software decode ") + reason; };
        r.retrySoftwareRender = [this] { asked << QStringLiteral("software render"); };
        r.giveUp = [this](PlayerHealth::Failure failure) { asked << QStringLiteral("give up %1").arg(int(failure)); };
        r.engineFailed = [this] { asked << QStringLiteral("engine failed"); };
        return r;
    }

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        service = std::make_unique<StandIn>();
    }
    void init()
    {
        service->reset();
        facts = PlayerHealth::Facts{};
        facts.mounted = true;
        asked.clear();
    }

    void anEngineErrorCountsAfterItsHold_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("progressed");
        QTest::addColumn<bool>("userPaused");
        QTest::addColumn<bool>("forbidden");
        QTest::addColumn<QStringList>("wanted");
        const QStringList failed{QStringLiteral("engine failed")};
        QTest::newRow("refused link") << 403 << false << false << true << failed;
        QTest::newRow("missing file") << 404 << false << false << false << failed;
        QTest::newRow("after playback moved") << 403 << true << false << true << QStringList();
        QTest::newRow("paused by the viewer") << 404 << false << true << false << QStringList();
    }
    void anEngineErrorCountsAfterItsHold()
    {
        QFETCH(int, status);
        QFETCH(bool, progressed);
        QFETCH(bool, userPaused);
        QFETCH(bool, forbidden);
        QFETCH(QStringList, wanted);
        const QString path = QStringLiteral("/media/gone.mp4");
        service->script(path, {Answer{.status = status, .body = "no", .times = 20}});
        facts.progressed = progressed;
        facts.userPaused = userPaused;
        MpvPlayer player;
        PlayerHealth health(&player, scheduler, roads());
        health.start();
        QSignalSpy errors(&player, &MpvPlayer::errorMessage);
        Watched opened;
        opened.run(player.open(service->url(path).toString(), std::nullopt, true));
        QTRY_VERIFY_WITH_TIMEOUT(opened.done, 10000);
        const auto fatalSeen = [&errors] {
            for (const QList<QVariant> &line : errors)
                if (mpvErrorLooksFatal(line.at(0).toString()))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(fatalSeen(), 10000);
        QCOMPARE(health.linkForbidden(), forbidden);
        // The health tick runs on the same scheduler: nothing plays, so it asks for nothing.
        scheduler.advance(7'999);
        QCOMPARE(asked, QStringList());
        scheduler.advance(1);
        QCOMPARE(asked, wanted);
        // Playback that moves clears the link's marks.
        health.noteProgress();
        QVERIFY(!health.linkForbidden());
        QVERIFY(!health.networkError());
        player.dispose();
    }

    // The stall watch allows one reconnect from a dead end; the next one is the viewer's to retry.
    // Screens that show an error or have gone ask for nothing.
    void aDeadEndReconnectsOnceThenSaysTheConnectionIsLost()
    {
        MpvPlayer player;
        PlayerHealth health(&player, scheduler, roads());
        health.noteDeadEnd(0);
        QCOMPARE(asked, QStringList());
        health.noteDeadEnd(40);
        QCOMPARE(asked, QStringList{QStringLiteral("reconnect dead-end from 40")});
        facts.showingError = true;
        health.noteDeadEnd(40);
        QCOMPARE(asked.size(), 1);
        facts.showingError = false;
        health.noteDeadEnd(40);
        QCOMPARE(asked.last(), QStringLiteral("lost at 40"));
        facts.mounted = false;
        health.noteDeadEnd(80);
        QCOMPARE(asked.size(), 2);
        player.dispose();
    }
};

QUINTARO_TEST_MAIN(TestPlayerHealthChecks)
#include "test_player_health_checks.moc"
