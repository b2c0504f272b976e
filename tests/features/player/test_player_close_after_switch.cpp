// Closing a series right after it switched episodes, in the real root view with real libmpv on
// the stand-in's navigation series, round after round: at once, while the new episode's claim is
// out, once its stream is opening and once it plays. The window goes on answering each time
// (the player's picture is let go without the window waiting on the engine), the lease of the
// episode switched to is closed, and a new player opens and plays after it.
//
// Meant to be run under load too: a busy loop on every core beside it (see the closing note of
// the change that brought it).

#include "core/stream/stream_rig.h"
#include "devservice/test_accounts.h"
#include "features/shell/shell_scene.h"

#include "core/platform/mac_window.h"
#include "core/platform/pip_channel.h"
#include "core/stream/premium_stream_api.h"
#include "core/stream/stream_api.h"
#include "core/telemetry/scheduler.h"
#include "core/theme/app_fonts.h"
#include "core/platform/app_state_source.h"
#include "features/player/mpv_player.h"
#include "features/player/open_player.h"
#include "features/player/player_controller.h"

#include "support/player_rig.h"
#include "support/test_main.h"
#include "support/watched_task.h"

#include <QElapsedTimer>
#include <QTest>

#include <clocale>

namespace {

constexpr char kSwitchTitle[] = "Lantern Coast";
constexpr char kClaimPath[] = "/svc/api/premium/stream/claim";
constexpr int kRounds = 4;

// The stand-in's message id of an episode: 30000 + the variant's place in the catalogue x 100 +
// the episode number.
qint64 messageIdOf(const QString &key, int index)
{
    static const QStringList order{"s1-1080", "s1-720", "s2-720", "s2-1080", "s3", "specials"};
    return 30000 + order.indexOf(key) * 100 + index + 1;
}

} // namespace

class TestPlayerCloseAfterSwitch : public QObject, PlayerRig
{
    Q_OBJECT

    qint64 series = 0;
    SeriesCatalogue catalogue;

    QList<qint64> leasedMessages()
    {
        QList<qint64> out;
        const Json state = leases();
        for (const Json &l : state["leases"])
            out.append(l["messageId"].get<qint64>());
        return out;
    }
    QList<StreamEpisode> seasonOf(const QString &key)
    {
        const auto read = settle(PremiumStreamApi::episodes(series, key, rig->client));
        return read.ok() ? *read.value : QList<StreamEpisode>{};
    }

    void open(const QString &seasonKey, int index)
    {
        const QList<StreamEpisode> episodes = seasonOf(seasonKey);
        QVERIFY(index < episodes.size());
        watched = std::make_unique<Watched>();
        watched->run(openPlayer(scene.shell(), series, std::nullopt, QString::fromLatin1(kSwitchTitle),
                                PlayerRequest{.series = SeriesPlayback{catalogue, seasonKey, episodes, index}}));
        QTRY_VERIFY(screen());
        QTRY_VERIFY_WITH_TIMEOUT(controller() && controller()->ready(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->playing(), 15000);
        QQuickItem *video = nullptr;
        QTRY_VERIFY((video = scene.find(QStringLiteral("playerVideo"))));
        QTRY_VERIFY_WITH_TIMEOUT(video->property("drawnFrames").toInt() > 2, 20000);
    }

    // The window answers: a frame comes within a few seconds even on a loaded machine.
    void windowAnswers(const char *when)
    {
        QElapsedTimer clock;
        clock.start();
        const QImage frame = scene.window->grabWindow();
        QVERIFY2(!frame.isNull(), when);
        QVERIFY2(clock.elapsed() < 20'000, qPrintable(QStringLiteral("a frame took %1 ms %2")
                                                          .arg(clock.elapsed()).arg(QString::fromLatin1(when))));
    }

    void closePlayer()
    {
        if (watched && !watched->done && controller())
            controller()->closePlayer();
        if (watched)
            QTRY_VERIFY_WITH_TIMEOUT(watched->done, 10000);
        QTRY_VERIFY(!screen());
    }

private slots:
    void initTestCase()
    {
        startStandIn();
        series = service->control("GET", QStringLiteral("/__control/stream/examples")).at("navSeries").get<qint64>();
        const auto read = settle(PremiumStreamApi::catalogue(series, rig->client));
        QVERIFY(read.ok());
        catalogue = std::get<SeriesCatalogue>(*read.value);
        PlayerServices::replace(PlayerServices{streams.get(), scheduler.get(), &rig->continueWatching, &appStates,
                                               &MacWindow::instance(), &pip, nullptr, nullptr, &controlsScheduler,
                                               &rig->client});
    }
    void cleanupTestCase() { PlayerServices::replace(std::nullopt); }

    void init()
    {
        service->reset();
        QVERIFY(rig->signIn(kAda));
        service->control("POST", QStringLiteral("/__control/stream/settings"),
                         Json{{"media", nullptr}, {"lifetimeMs", 300'000}, {"nowMs", rig->clock.nowMs()}});
        QVERIFY(scene.load(1280, 800));
        MacWindow::instance().attach(scene.window);
    }
    void cleanup()
    {
        service->release(QString::fromLatin1(kClaimPath));
        closePlayer();
        scene.frame();
        watched.reset();
        MacWindow::instance().attach(nullptr);
        scene.unload();
    }

    void closingRightAfterASwitch_data()
    {
        // When the close comes after "Next Ep.": "now" (the same turn of the loop), "claim" (the
        // next episode's claim is held by the service), "opening" (its stream is being opened)
        // or "playing" (its picture is drawn).
        QTest::addColumn<QString>("when");
        QTest::newRow("at once") << "now";
        QTest::newRow("while the claim is out") << "claim";
        QTest::newRow("while the stream opens") << "opening";
        QTest::newRow("once it plays") << "playing";
    }
    void closingRightAfterASwitch()
    {
        QFETCH(QString, when);
        for (int round = 0; round < kRounds; ++round) {
            const QByteArray step = QStringLiteral("%1, round %2").arg(when).arg(round + 1).toUtf8();
            service->reset();
            QVERIFY(rig->signIn(kAda));
            service->control("POST", QStringLiteral("/__control/stream/settings"),
                             Json{{"media", nullptr}, {"lifetimeMs", 300'000}, {"nowMs", rig->clock.nowMs()}});
            open(QStringLiteral("s1-720"), round % 2);
            const int index = round % 2 + 1;
            if (when == QLatin1String("claim"))
                service->hold(QString::fromLatin1(kClaimPath));
            QVERIFY2(controller()->hasNextEpisode(), step.constData());
            controller()->playNextEpisode();
            if (when == QLatin1String("claim")) {
                QTRY_COMPARE_WITH_TIMEOUT(service->count(QString::fromLatin1(kClaimPath)), 2, 10000);
            } else if (when == QLatin1String("opening")) {
                QTRY_COMPARE_WITH_TIMEOUT(leasedMessages().value(1), messageIdOf(QStringLiteral("s1-720"), index), 10000);
            } else if (when == QLatin1String("playing")) {
                QTRY_COMPARE_WITH_TIMEOUT(controller()->episodeIndex(), index, 10000);
                QTRY_COMPARE_WITH_TIMEOUT(leasedMessages().value(1), messageIdOf(QStringLiteral("s1-720"), index), 10000);
                QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->playing() && controller()->player()->position() > 0.2,
                                         15000);
            }
            controller()->closePlayer();
            windowAnswers(step.constData());
            if (when == QLatin1String("claim"))
                QCOMPARE(service->release(QString::fromLatin1(kClaimPath)), 1);
            QTRY_VERIFY2_WITH_TIMEOUT(watched->done, step.constData(), 10000);
            QTRY_VERIFY2(!screen(), step.constData());
            // The render thread has let go of the picture and the window still draws.
            windowAnswers(step.constData());
            scene.frame();
            // Every lease that was handed out is closed again: the first by the switch, the
            // second (when there was one) by the close, or as abandoned once its claim came back.
            QTRY_COMPARE_WITH_TIMEOUT(closeReasons().size(), int(leasedMessages().size()), 10000);
            QVERIFY2(closeReasons().contains(QStringLiteral("episode-switch")),
                     qPrintable(QString::fromUtf8(step) + QStringLiteral(": ") + closeReasons().join(QLatin1Char(','))
                                + QStringLiteral(" for leases of ")
                                + QString::number(leasedMessages().value(0)) + QLatin1Char(' ')
                                + QString::number(leasedMessages().value(1))));
        }
        // After all that, a player opens and plays as ever.
        service->reset();
        QVERIFY(rig->signIn(kAda));
        service->control("POST", QStringLiteral("/__control/stream/settings"),
                         Json{{"media", nullptr}, {"lifetimeMs", 300'000}, {"nowMs", rig->clock.nowMs()}});
        open(QStringLiteral("s2-720"), 0);
        closePlayer();
    }
};

QUINTARO_SHELL_TEST_MAIN(TestPlayerCloseAfterSwitch)

#include "test_player_close_after_switch.moc"
