// A series in the player, in the real root view with real libmpv on the stand-in's navigation
// series: next and previous cross season boundaries in the matching copy and close the old lease
// "episode-switch"; the specials offer no next; the end of an episode counts down to the next,
// with the player's keys working under its prompt; the buffer read-out while a claim is held.

#include "core/stream/stream_rig.h"
#include "devservice/test_accounts.h"
#include "features/shell/shell_scene.h"
#include "support/frame_grab.h"

#include "core/platform/mac_window.h"
#include "core/platform/pip_channel.h"
#include "core/session/continue_watching.h"
#include "core/stream/premium_stream_api.h"
#include "core/stream/stream_api.h"
#include "core/telemetry/scheduler.h"
#include "core/theme/app_fonts.h"
#include "features/download/engine/download_location.h"
#include "features/download/sheet/download_sheet.h"
#include "core/platform/app_state_source.h"
#include "features/player/mpv_player.h"
#include "features/player/open_player.h"
#include "features/player/player_controller.h"

#include "support/player_rig.h"
#include "support/test_main.h"
#include "support/watched_task.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

using Answer = StandIn::Answer;

namespace {

constexpr char kSeriesClaimPath[] = "/svc/api/premium/stream/claim";
constexpr char kSeriesTitle[] = "Lantern Coast";


bool seriesNearColour(QColor actual, QColor wanted, int tolerance = 56)
{
    return std::abs(actual.red() - wanted.red()) <= tolerance && std::abs(actual.green() - wanted.green()) <= tolerance
           && std::abs(actual.blue() - wanted.blue()) <= tolerance;
}

// The stand-in's message id of an episode: 30000 + the variant's place in the catalogue x 100 +
// the episode number.
qint64 seriesMessageIdOf(const QString &key, int index)
{
    static const QStringList order{"s1-1080", "s1-720", "s2-720", "s2-1080", "s3", "specials"};
    return 30000 + order.indexOf(key) * 100 + index + 1;
}

} // namespace

class TestPlayerSeries : public QObject, PlayerRig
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

    bool shown(const char *name) const
    {
        QQuickItem *item = scene.find(QString::fromLatin1(name));
        return item && item->isVisible();
    }
    QString textOf(const char *name) const
    {
        QQuickItem *item = scene.find(QString::fromLatin1(name));
        return item ? item->property("text").toString() : QString();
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
        watched->run(openPlayer(scene.shell(), series, std::nullopt, QString::fromLatin1(kSeriesTitle),
                                PlayerRequest{.series = SeriesPlayback{catalogue, seasonKey, episodes, index}}));
        QTRY_VERIFY(screen());
        QTRY_VERIFY_WITH_TIMEOUT(controller() && controller()->ready(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->playing(), 15000);
    }

    // The four colour blocks of the clip where the picture lies: a drawn picture, not black.
    void seesTheBlocks(const QString &artifact)
    {
        QQuickItem *video = nullptr;
        QTRY_VERIFY((video = scene.find(QStringLiteral("playerVideo"))));
        QTRY_VERIFY_WITH_TIMEOUT(video->property("drawnFrames").toInt() > 2, 20000);
        const QRectF box = controller()->pictureRect(scene.window->width(), scene.window->height());
        QImage frame;
        const auto at = [&](double fx, double fy) {
            return pixel(frame, scene.window, QPointF(box.x() + box.width() * fx, box.y() + box.height() * fy));
        };
        // The frames counted may be the last file's: after a move to another episode the first
        // grabs can fall in the gap before the new file's picture. Both blocks are looked for in
        // one grab, and that grab is the one kept: a second grab could fall in a later gap (a
        // loaded machine has seen one).
        const auto blocksIn = [&] {
            return seriesNearColour(at(0.25, 0.3), QColor(0xE0, 0x10, 0x10))
                   && seriesNearColour(at(0.75, 0.7), QColor(0xF0, 0xF0, 0xF0));
        };
        const auto describe = [](QColor c) { return QStringLiteral("(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()); };
        QTRY_VERIFY2_WITH_TIMEOUT((frame = scene.window->grabWindow(), blocksIn()),
                                  qPrintable(describe(at(0.25, 0.3)) + QLatin1Char(' ') + describe(at(0.75, 0.7))
                                             + QStringLiteral(" in ") + QString::number(box.width())),
                                  10000);
        QVERIFY(frame.save(artifactsDir() + QLatin1Char('/') + artifact + QStringLiteral(".png")));
    }

    void clickAction(const char *name)
    {
        QQuickItem *item = scene.find(QString::fromLatin1(name));
        QVERIFY2(item, name);
        QTRY_VERIFY(item->isVisible());
        // A moving pointer keeps the controls up.
        QTest::mouseMove(scene.window, QPoint(scene.window->width() / 2, scene.window->height() / 2));
        QTest::mouseMove(scene.window, QPoint(scene.window->width() / 2 + 5, scene.window->height() / 2));
        QTRY_COMPARE(scene.find(QStringLiteral("playerControls"))->property("shown").toBool(), true);
        QTRY_COMPARE(scene.find(QStringLiteral("playerChrome"))->opacity(), 1.0);
        // Let the pointer's hover settle on the raised chrome before the press.
        QTest::qWait(250);
        scene.click(item);
    }

    void waitForEpisode(const QString &key, int index)
    {
        QTRY_COMPARE_WITH_TIMEOUT(controller()->seasonKey().value_or(QString()) + QLatin1Char('#')
                                      + QString::number(controller()->episodeIndex()),
                                  key + QLatin1Char('#') + QString::number(index), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(leasedMessages().value(leasedMessages().size() - 1), seriesMessageIdOf(key, index), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->ready() && controller()->error().isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->playing(), 15000);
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
        // The download feature tells the player where downloads live, as at start-up.
        installDownloadEntryPoints();
        // The episode details the screen asks for at its start come from the stand-in too.
        for (const char *name : {"QUINTARO_EPISODE_GUIDE_ORIGIN", "QUINTARO_TVMAZE_ORIGIN", "QUINTARO_TVMAZE_IMAGE_ORIGIN"})
            qputenv(name, service->origin().toUtf8());
        series = service->control("GET", QStringLiteral("/__control/stream/examples")).at("navSeries").get<qint64>();
        const auto read = settle(PremiumStreamApi::catalogue(series, rig->client));
        QVERIFY(read.ok());
        catalogue = std::get<SeriesCatalogue>(*read.value);
        QCOMPARE(catalogue.seasons.size(), 6);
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
        closePlayer();
        // A few frames with the player gone, so the render thread lets go of the video output
        // before the window is torn down.
        scene.frame();
        watched.reset();
        MacWindow::instance().attach(nullptr);
        scene.unload();
    }

    void layouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 800;
    }

    // The last episode of season 1 (1080p x265): "Next Ep." opens season 2's first in its
    // 1080p x265 copy, which the catalogue lists after the 720p one; "Prev Ep." goes back to
    // season 1's last. Each switch closes the old lease "episode-switch".
    void nextAndPreviousCrossTheSeasonBoundary_data() { layouts_data(); }
    void nextAndPreviousCrossTheSeasonBoundary()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width, 800));
        open(QStringLiteral("s1-1080"), 2);
        QCOMPARE(textOf("playerHeading"), QStringLiteral("Lantern Coast  ·  S1 E3"));
        QVERIFY(shown("playerEpisodes"));
        QVERIFY(shown("playerPrevEpisode"));
        QVERIFY(shown("playerNextEpisode"));
        seesTheBlocks(QStringLiteral("series_s1e3_%1").arg(width));

        clickAction("playerNextEpisode");
        waitForEpisode(QStringLiteral("s2-1080"), 0);
        QCOMPARE(closeReasons(), QStringList{QStringLiteral("episode-switch")});
        QCOMPARE(controller()->qualityLabel(), QStringLiteral("1080p"));
        QTRY_COMPARE(textOf("playerHeading"), QStringLiteral("Lantern Coast  ·  S2 E1"));
        seesTheBlocks(QStringLiteral("series_s2e1_%1").arg(width));

        clickAction("playerPrevEpisode");
        waitForEpisode(QStringLiteral("s1-1080"), 2);
        QCOMPARE(closeReasons(), (QStringList{QStringLiteral("episode-switch"), QStringLiteral("episode-switch")}));
        QCOMPARE(leasedMessages(), (QList<qint64>{seriesMessageIdOf("s1-1080", 2), seriesMessageIdOf("s2-1080", 0),
                                                  seriesMessageIdOf("s1-1080", 2)}));
        closePlayer();
        QTRY_COMPARE(closeReasons().value(2), QStringLiteral("closed"));
    }

    // The season's episode details are asked for as the screen starts, before the viewer opens
    // the episode browser.
    void theSeasonsEpisodeDetailsAreAskedForAtTheStart()
    {
        open(QStringLiteral("s2-1080"), 0);
        QTRY_VERIFY_WITH_TIMEOUT(service->count(QStringLiteral("/contents/%1/episode-guide").arg(series)) >= 1, 10000);
        const StandIn::Request asked = service->log(QStringLiteral("/contents/%1/episode-guide").arg(series)).first();
        QCOMPARE(asked.queryItems().queryItemValue(QStringLiteral("season")), QStringLiteral("2"));
    }

    void crossings_data()
    {
        QTest::addColumn<QString>("fromKey");
        QTest::addColumn<int>("fromIndex");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("toKey");
        QTest::addColumn<int>("toIndex");
        QTest::newRow("720p x264 on into season 2") << "s1-720" << 2 << 1 << "s2-720" << 0;
        QTest::newRow("season 2 back to season 1's last") << "s2-720" << 0 << -1 << "s1-720" << 2;
        QTest::newRow("no 1080p x265 in season 3: 720p hevc") << "s2-1080" << 1 << 1 << "s3" << 0;
        QTest::newRow("within a season") << "s3" << 1 << -1 << "s3" << 0;
    }
    void crossings()
    {
        QFETCH(QString, fromKey);
        QFETCH(int, fromIndex);
        QFETCH(int, step);
        QFETCH(QString, toKey);
        QFETCH(int, toIndex);
        open(fromKey, fromIndex);
        if (step > 0)
            controller()->playNextEpisode();
        else
            controller()->playPreviousEpisode();
        waitForEpisode(toKey, toIndex);
        QCOMPARE(closeReasons(), QStringList{QStringLiteral("episode-switch")});
    }

    // The specials have no season number: no next at their end, and the first season's first
    // episode has no previous.
    void theEndsOfferNothing()
    {
        open(QStringLiteral("specials"), 1);
        QVERIFY(!controller()->hasNextEpisode());
        QVERIFY(controller()->hasPreviousEpisode());
        QTRY_VERIFY(shown("playerPrevEpisode"));
        QVERIFY(!shown("playerNextEpisode"));
        QVERIFY(shown("playerEpisodes"));
        controller()->playNextEpisode();
        QTest::qWait(300);
        QCOMPARE(leasedMessages().size(), 1);
        closePlayer();
        open(QStringLiteral("s1-720"), 0);
        QVERIFY(!controller()->hasPreviousEpisode());
        QVERIFY(!shown("playerPrevEpisode"));
        QVERIFY(shown("playerNextEpisode"));
    }

    // A season that cannot be read drops the move: the episode in force plays on.
    void aFailedSeasonDropsTheMove()
    {
        open(QStringLiteral("s1-720"), 2);
        const QString path = QStringLiteral("/svc/api/premium/stream/%1/season/s2-720").arg(series);
        service->script(path, {Answer{.status = 500, .times = 10}});
        controller()->playNextEpisode();
        QTRY_VERIFY_WITH_TIMEOUT(service->count(path) >= 1, 10000);
        QTest::qWait(500);
        QCOMPARE(controller()->seasonKey(), std::optional<QString>("s1-720"));
        QCOMPARE(leasedMessages().size(), 1);
        QVERIFY(closeReasons().isEmpty());
        QVERIFY(controller()->player()->playing());
    }

    void endings_data()
    {
        QTest::addColumn<QString>("act"); // "wait", "key" (Return on the focused "Play now") or "cancel"
        QTest::newRow("the countdown runs out") << "wait";
        QTest::newRow("Play now from the keyboard") << "key";
        QTest::newRow("Cancel") << "cancel";
    }
    // The end of an episode shows "Next episode in 5 seconds"; it plays the next when the
    // countdown runs out or "Play now" is pressed, and Cancel leaves the ended episode.
    void endings()
    {
        QFETCH(QString, act);
        open(QStringLiteral("s2-720"), 0);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->duration() > 20, 10000);
        controller()->scrubTo(0.9);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->autoNextShown(), 20000);
        QQuickItem *prompt = nullptr;
        QTRY_VERIFY((prompt = scene.find(QStringLiteral("autoNextPrompt"))));
        QTRY_VERIFY(prompt->isVisible());
        QCOMPARE(textOf("autoNextText"), QStringLiteral("Next episode in 5 seconds"));
        QTRY_VERIFY(scene.find(QStringLiteral("autoNextPlay"))->hasActiveFocus());
        // 24 px from the bottom, centred.
        const QRectF box = prompt->mapRectToScene(QRectF(0, 0, prompt->width(), prompt->height()));
        QCOMPARE(box.bottom(), scene.window->height() - 24.0);
        QVERIFY(std::abs(box.center().x() - scene.window->width() / 2.0) < 1);
        controlsScheduler.advance(2000);
        QCOMPARE(textOf("autoNextText"), QStringLiteral("Next episode in 3 seconds"));
        scene.frame(QStringLiteral("series_next_prompt_") + act);

        if (act == QLatin1String("wait")) {
            controlsScheduler.advance(3000);
        } else if (act == QLatin1String("key")) {
            scene.key(Qt::Key_Return);
        } else {
            scene.click(scene.find(QStringLiteral("autoNextCancel")));
            QTRY_VERIFY(!controller()->autoNextShown());
            QTRY_VERIFY(!scene.find(QStringLiteral("autoNextPrompt")));
            controlsScheduler.advance(10'000);
            QTest::qWait(300);
            QCOMPARE(leasedMessages().size(), 1);
            QVERIFY(closeReasons().isEmpty());
            QTRY_VERIFY(scene.find(QStringLiteral("player-keys"))->hasActiveFocus());
            return;
        }
        waitForEpisode(QStringLiteral("s2-720"), 1);
        QVERIFY(!controller()->autoNextShown());
        QCOMPARE(closeReasons(), QStringList{QStringLiteral("episode-switch")});
        seesTheBlocks(QStringLiteral("series_after_prompt_") + act);
    }

    // While the prompt is up with "Play now" holding the keyboard, the player's keys still
    // work: M mutes, an arrow seeks, and Esc in full screen leaves full screen with the player
    // (and the prompt) still there.
    void theKeysWorkUnderThePrompt()
    {
        open(QStringLiteral("s2-720"), 0);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->duration() > 20, 10000);
        QTRY_VERIFY(MacWindow::instance().isFullscreen());
        QTRY_VERIFY(controller()->fullscreen());
        controller()->scrubTo(0.9);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->autoNextShown(), 20000);
        QQuickItem *playNow = nullptr;
        QTRY_VERIFY((playNow = scene.find(QStringLiteral("autoNextPlay"))) && playNow->hasActiveFocus());
        QTRY_VERIFY(controller()->controlsLink()->attached());

        const double volume = controller()->player()->volume();
        QVERIFY(volume > 1);
        scene.key(Qt::Key_M);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->volume() < 0.01, 5000);
        QVERIFY(playNow->hasActiveFocus());
        scene.key(Qt::Key_M);
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(controller()->player()->volume() - volume) < 0.01, 5000);

        QVERIFY(!controller()->pendingSeek());
        scene.key(Qt::Key_Left);
        QVERIFY(controller()->pendingSeek());
        QVERIFY(playNow->hasActiveFocus());

        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!MacWindow::instance().isFullscreen());
        QTRY_VERIFY(!controller()->fullscreen());
        // Longer than a pop of the page would take: the player and its prompt stay.
        QTest::qWait(300);
        QVERIFY(screen());
        QVERIFY(!watched->done);
        QVERIFY(controller()->autoNextShown());
        QVERIFY(scene.find(QStringLiteral("autoNextPrompt")));
        scene.frame(QStringLiteral("series_prompt_after_esc"));
    }

    // A run of downloaded episodes: "Next Ep." opens the next file at its own resume point,
    // found by its local identity; the last one offers no next, and "Prev Ep." steps back.
    void aDownloadedRunSteps()
    {
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(service->url("/media/blocks_30s.mp4"))));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 20000);
        const QByteArray clip = reply->readAll();
        QVERIFY(clip.size() > 10'000);
        // The player opens local copies from the download folder only.
        QTemporaryDir dir(QCoro::waitFor(DownloadLocation::instance().resolveRoot()) + QStringLiteral("/run-XXXXXX"));
        LocalEpisodeRun run;
        for (const QString &label : {QStringLiteral("S01E01"), QStringLiteral("S01E02"), QStringLiteral("S01E03")}) {
            const LocalEpisode episode = LocalEpisode::inFolder(label, dir.path(), label + QStringLiteral(".mp4"));
            QFile file(episode.path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(clip) == clip.size());
            run.episodes.append(episode);
        }
        QCoro::waitFor(rig->continueWatching.record(ContinueWatching::Report{
            .contentId = series, .duration = 30, .episodeIndex = 2, .episodeLabel = QStringLiteral("S01E02"),
            .position = 16, .seasonKey = QStringLiteral("local:S01"), .sync = false,
            .title = QString::fromLatin1(kSeriesTitle)}));
        QCOMPARE(rig->continueWatching.positionFor(series, QStringLiteral("local:S01"), 2), 16);
        watched = std::make_unique<Watched>();
        watched->run(openPlayer(scene.shell(), series, std::nullopt, QString::fromLatin1(kSeriesTitle),
                                LocalPlayback{.path = run.episodes.at(0).path, .isSeries = true, .run = run}));
        QTRY_VERIFY(controller());
        QTRY_VERIFY_WITH_TIMEOUT(controller()->ready() && controller()->player()->playing(), 15000);
        QVERIFY(controller()->hasNextEpisode());
        QVERIFY(!controller()->hasPreviousEpisode());
        QVERIFY(!shown("playerEpisodes")); // the browser is for streamed series

        scene.frame(QStringLiteral("series_local_run_first"));
        clickAction("playerNextEpisode");
        QTRY_VERIFY2(controller()->heading().endsWith(QStringLiteral("S01E02")), qPrintable(controller()->heading()));
        QTRY_COMPARE_WITH_TIMEOUT(controller()->player()->propertyNow(QStringLiteral("path")),
                                  std::optional<QString>(run.episodes.at(1).path), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->position() >= 15.9, 20000);
        QVERIFY(controller()->player()->position() < 24);

        controller()->playNextEpisode();
        QTRY_VERIFY(controller()->heading().endsWith(QStringLiteral("S01E03")));
        QTRY_VERIFY(!controller()->hasNextEpisode());
        QTRY_VERIFY(!shown("playerNextEpisode"));
        controller()->playNextEpisode(); // past the end: nothing
        QCOMPARE(controller()->localRun()->index, 2);
        QTRY_COMPARE_WITH_TIMEOUT(controller()->player()->propertyNow(QStringLiteral("path")),
                                  std::optional<QString>(run.episodes.at(2).path), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->playing() && controller()->player()->position() > 1, 15000);
        seesTheBlocks(QStringLiteral("series_local_run"));

        clickAction("playerPrevEpisode");
        QTRY_VERIFY(controller()->heading().endsWith(QStringLiteral("S01E02")));
        QCOMPARE(controller()->error(), QString());
        QVERIFY(leases()["leases"].empty());
    }

    // While a claim is held the read-out says "Connecting…" below the top edge.
    void theReadOutWhileConnecting()
    {
        service->hold(QString::fromLatin1(kSeriesClaimPath));
        const QList<StreamEpisode> episodes = seasonOf(QStringLiteral("s3"));
        watched = std::make_unique<Watched>();
        watched->run(openPlayer(scene.shell(), series, std::nullopt, QString::fromLatin1(kSeriesTitle),
                                PlayerRequest{.series = SeriesPlayback{catalogue, QStringLiteral("s3"), episodes, 0}}));
        QTRY_VERIFY(screen());
        QTRY_COMPARE(service->count(QString::fromLatin1(kSeriesClaimPath)), 1);
        QVERIFY(!shown("bufferHudCard"));
        controlsScheduler.advance(250);
        QTRY_VERIFY(shown("bufferHudCard"));
        QCOMPARE(textOf("bufferHeadline"), QStringLiteral("Connecting…"));
        QCOMPARE(textOf("bufferDetail"), QStringLiteral("Waiting for playable media"));
        QQuickItem *card = scene.find(QStringLiteral("bufferHudCard"));
        const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        QCOMPARE(box.top(), 66.0);
        QCOMPARE(box.width(), 320.0);
        scene.frame(QStringLiteral("series_buffer_connecting"));
        QVERIFY(card->isVisible());
        QCOMPARE(service->release(QString::fromLatin1(kSeriesClaimPath)), 1);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->ready(), 10000);
        // Connected and playing: the read-out goes once the position moves.
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->playing() && controller()->player()->position() > 0.5, 15000);
        controlsScheduler.advance(500);
        QTRY_VERIFY(!shown("bufferHudCard"));
    }
};

QUINTARO_SHELL_TEST_MAIN(TestPlayerSeries)

#include "test_player_series.moc"
