// The player screen's roads back from a bad stream or file, in the real root view with real
// libmpv, on the stand-in's faulty media route: a refused link claims once more, a refused
// connection offers Retry, an early end reopens where playback was, and a downloaded file that
// is cut short or will not open is worded after what is on disk. The health tick and the
// engine-error pause run on a manual scheduler, so no test waits them out.

#include "core/stream/stream_rig.h"
#include "devservice/test_accounts.h"
#include "features/shell/shell_scene.h"

#include "core/platform/mac_window.h"
#include "core/platform/pip_channel.h"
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
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

class TestPlayerHealth : public QObject, PlayerRig
{
    Q_OBJECT

    void fault(Json body) { service->control("POST", QStringLiteral("/__control/stream/fault"), body); }

    // Moves the health scheduler a second at a time while waiting on a condition, so the
    // engine's real time and the checks' time go on together.
    void tickHealth() { healthScheduler.advance(1000); }
    // The same, a tick only once the stream has played on since the last one: where a test needs
    // the stream playing as the checks see it, a busy machine that plays slower than the ticks
    // would otherwise look to the stall check like a stream that stopped.
    void tickAsItPlays()
    {
        MpvPlayer *player = controller() ? controller()->player() : nullptr;
        if (!player)
            return;
        if (player != m_tickedPlayer) {
            m_tickedPlayer = player;
            m_tickedAt = -1;
        }
        if (player->position() > m_tickedAt) {
            m_tickedAt = player->position();
            tickHealth();
        }
    }
    QPointer<MpvPlayer> m_tickedPlayer;
    double m_tickedAt = -1;

    // A fresh folder inside the download folder, where local copies live.
    static QString downloadFolder()
    {
        return QCoro::waitFor(DownloadLocation::instance().resolveRoot()) + QStringLiteral("/test-XXXXXX");
    }
    QByteArray clipBytes()
    {
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(service->url("/media/blocks_30s.mp4"))));
        if (!reply->isFinished())
            QSignalSpy(reply.get(), &QNetworkReply::finished).wait(20000);
        return reply->readAll();
    }
    QString enginePath() const
    {
        return controller()->player()->propertyNow(QStringLiteral("path")).value_or(QString());
    }

    void open(PlayerRequest request)
    {
        watched = std::make_unique<Watched>();
        watched->run(openPlayer(scene.shell(), film, std::nullopt, QStringLiteral("Block Party"), std::move(request)));
        QTRY_VERIFY(controller());
    }

private slots:
    void initTestCase()
    {
        startStandIn();
        readFilm();
        // The download feature tells the player where downloads live, as at start-up.
        installDownloadEntryPoints();
        PlayerServices services = playerServices();
        services.healthScheduler = &healthScheduler;
        PlayerServices::replace(services);
    }
    void cleanupTestCase() { PlayerServices::replace(std::nullopt); }

    void init()
    {
        service->reset();
        QVERIFY(rig->signIn(kAda));
        service->control("POST", QStringLiteral("/__control/stream/settings"),
                         Json{{"media", "blocks_62s.mp4"}, {"nowMs", rig->clock.nowMs()}});
        QVERIFY(scene.load(1280, 800));
        MacWindow::instance().attach(scene.window);
    }
    void cleanup()
    {
        if (watched && !watched->done && controller())
            controller()->closePlayer();
        if (watched)
            QTRY_VERIFY_WITH_TIMEOUT(watched->done, 10000);
        watched.reset();
        MacWindow::instance().attach(nullptr);
        scene.unload();
    }

    // The engine prints a 403 only as a warning and then fails to open: one fresh claim, closing
    // the refused one as "link-lapsed"; refused again, the screen gives up plainly.
    void aRefusedLinkIsClaimedOnceMore_data()
    {
        QTest::addColumn<int>("refusals");
        QTest::newRow("once") << 1;
        QTest::newRow("twice") << 2;
    }
    void aRefusedLinkIsClaimedOnceMore()
    {
        QFETCH(int, refusals);
        for (int lease = 1; lease <= refusals; ++lease)
            fault(Json{{"kind", "forbidden"}, {"lease", lease}});
        open(PlayerRequest{.options = {option}});
        QTRY_VERIFY_WITH_TIMEOUT((tickHealth(), leaseCount() >= 2), 30000);
        QTRY_COMPARE(closeReasons().value(0), QStringLiteral("link-lapsed"));
        if (refusals == 1) {
            QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->position() > 0, 20000);
            QCOMPARE(errorText(), QString());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT((tickHealth(), errorText()), QStringLiteral("Could not start the stream."),
                                      30000);
            QCOMPARE(leaseCount(), 2); // no third claim
            QVERIFY(!controller()->errorRetryable());
        }
    }

    void aRefusedConnectionOffersRetry()
    {
        fault(Json{{"kind", "refused"}, {"lease", 1}});
        open(PlayerRequest{.options = {option}});
        QTRY_COMPARE_WITH_TIMEOUT((tickHealth(), errorText()),
                                  QStringLiteral("Could not reach the server. Check the connection and try again."),
                                  30000);
        QVERIFY(controller()->errorRetryable());
        scene.frame(QStringLiteral("player_health_refused"));

        // The stream reached the engine once: Retry hands over to a fresh screen, which claims anew.
        PlayerController *first = controller();
        QQuickItem *retry = scene.find(QStringLiteral("playerRetry"));
        QVERIFY(retry && retry->isVisible());
        scene.click(retry);
        QTRY_VERIFY_WITH_TIMEOUT(controller() && controller() != first, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->position() > 0, 20000);
        QCOMPARE(leaseCount(), 2);
        QVERIFY(!watched->done);
    }

    // The stream stops at a fifth of the file as if it had ended: the screen reopens from the
    // last good position on a fresh claim.
    void anEarlyEndReopensWherePlaybackWas()
    {
        fault(Json{{"kind", "earlyEnd"}, {"lease", 1}, {"fraction", 0.2}});
        open(PlayerRequest{.options = {option}});
        QTRY_VERIFY_WITH_TIMEOUT(leaseCount() >= 2, 60000);
        QTRY_COMPARE(closeReasons().value(0), QStringLiteral("dead-end"));
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->position() > 5, 20000);
        QCOMPARE(errorText(), QString());
    }

    // The link goes silent with little buffered: after the eighth frozen tick the screen reopens
    // from where the picture stopped, on a fresh claim.
    void aSilentLinkReconnects()
    {
        fault(Json{{"kind", "stall"}, {"lease", 1}, {"atByte", 160'000}});
        open(PlayerRequest{.options = {option}});
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->position() > 2, 20000);
        QTRY_VERIFY_WITH_TIMEOUT((tickHealth(), leaseCount() >= 2), 90000);
        QTRY_COMPARE(closeReasons().value(0), QStringLiteral("dead-link"));
        const double stoppedAt = controller()->player()->position();
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->position() > stoppedAt + 1, 20000);
        QCOMPARE(errorText(), QString());
        service->control("POST", QStringLiteral("/__control/stream/release"));
    }

    // A stream that plays without ever showing a picture (no video at all, or video that cannot
    // be decoded): after the blind time the screen reopens with software decoding on a fresh
    // claim ("no-picture-retry"), and blind again it gives up with the no-picture text.
    void aStreamWithoutAPictureGivesUp_data()
    {
        QTest::addColumn<QString>("media");
        QTest::newRow("audio only") << QStringLiteral("audio_only.m4a");
        QTest::newRow("undecodable video") << QStringLiteral("undecodable.ts");
    }
    void aStreamWithoutAPictureGivesUp()
    {
        QFETCH(QString, media);
        service->control("POST", QStringLiteral("/__control/stream/settings"), Json{{"media", media.toStdString()}});
        open(PlayerRequest{.options = {option}});
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->position() > 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT((tickAsItPlays(), leaseCount() >= 2), 60000);
        QTRY_COMPARE(closeReasons().value(0), QStringLiteral("no-picture-retry"));
        QTRY_COMPARE_WITH_TIMEOUT((tickAsItPlays(), errorText()),
                                  QStringLiteral("No picture from this copy on this device. Try another quality or file."),
                                  60000);
        QVERIFY(!controller()->errorRetryable());
        QCOMPARE(leaseCount(), 2);
        scene.frame(QStringLiteral("player_health_no_picture_") + media.section(QLatin1Char('.'), 0, 0));
    }

    // A hostile service hands out an address that is not a stream (one of them a filter graph
    // that writes a file of its choosing): the engine opens nothing, nothing is written, and the
    // viewer is told the stream could not start.
    void aClaimedAddressThatIsNotAStreamNeverReachesTheEngine_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("filter graph") << QStringLiteral("av://lavfi:sine=d=1,ametadata=mode=print:file=MARKER");
        QTest::newRow("file URL") << QStringLiteral("file://MARKER");
        QTest::newRow("plain path") << QStringLiteral("MARKER");
        QTest::newRow("edit list") << QStringLiteral("edl://MARKER");
        QTest::newRow("inherited descriptor") << QStringLiteral("fdclose://0");
    }
    void aClaimedAddressThatIsNotAStreamNeverReachesTheEngine()
    {
        QFETCH(QString, url);
        QTemporaryDir outside;
        const QString marker = outside.filePath(QStringLiteral("written-by-the-stream"));
        url.replace(QStringLiteral("MARKER"), marker);
        service->script(QStringLiteral("/svc/api/premium/stream/claim"),
                        {StandIn::Answer{.json = Json{{"url", url.toStdString()}, {"sessionToken", "st_hostile"},
                                                      {"expiresAt", "2030-01-01T00:00:00Z"}}}});
        open(PlayerRequest{.options = {option}});
        QTRY_COMPARE_WITH_TIMEOUT((tickHealth(), errorText()), QStringLiteral("Could not start the stream."), 30000);
        QCOMPARE(enginePath(), QString());
        QVERIFY(!QFileInfo::exists(marker));
    }

    // A local copy opens only from the download folder: the same clip plays from there and is
    // refused from anywhere else.
    void aLocalCopyOpensOnlyFromTheDownloadFolder_data()
    {
        QTest::addColumn<bool>("inside");
        QTest::newRow("inside the download folder") << true;
        QTest::newRow("elsewhere") << false;
    }
    void aLocalCopyOpensOnlyFromTheDownloadFolder()
    {
        QFETCH(bool, inside);
        const QByteArray clip = clipBytes();
        QVERIFY(clip.size() > 10'000);
        std::unique_ptr<QTemporaryDir> dir = inside ? std::make_unique<QTemporaryDir>(downloadFolder())
                                                    : std::make_unique<QTemporaryDir>();
        const QString path = dir->filePath(QStringLiteral("Block Party.mp4"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(clip) == clip.size());
        file.close();
        watched = std::make_unique<Watched>();
        watched->run(openPlayer(scene.shell(), film, std::nullopt, QStringLiteral("Block Party"),
                                LocalPlayback{.path = path}));
        QTRY_VERIFY(controller());
        if (inside) {
            QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->position() > 0, 20000);
            QCOMPARE(errorText(), QString());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT((tickHealth(), !errorText().isEmpty()), 30000);
            QCOMPARE(enginePath(), QString());
        }
    }

    // A relaunch inside a downloaded run reopens the episode that was playing, not the one the
    // first screen was opened with.
    void aRelaunchKeepsTheDownloadedEpisodeInForce()
    {
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(service->url("/media/blocks_30s.mp4"))));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 20000);
        const QByteArray clip = reply->readAll();
        QVERIFY(clip.size() > 10'000);
        QTemporaryDir dir(downloadFolder());
        LocalEpisodeRun run;
        for (const QString &label : {QStringLiteral("S01E01"), QStringLiteral("S01E02")}) {
            const LocalEpisode episode = LocalEpisode::inFolder(label, dir.path(), label + QStringLiteral(".mp4"));
            QFile file(episode.path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(clip) == clip.size());
            run.episodes.append(episode);
        }
        watched = std::make_unique<Watched>();
        watched->run(openPlayer(scene.shell(), film, std::nullopt, QStringLiteral("Block Party"),
                                LocalPlayback{.path = run.episodes.at(0).path, .isSeries = true, .run = run}));
        QTRY_VERIFY(controller());
        QVERIFY(controller()->heading().endsWith(QStringLiteral("S01E01")));

        PlayerController *first = controller();
        run.index = 1;
        scene.root()->pop(QVariant::fromValue(PlayerRelaunch{std::chrono::milliseconds(5'000), std::nullopt, run}));
        QTRY_VERIFY_WITH_TIMEOUT(controller() && controller() != first, 10000);
        QVERIFY(controller()->heading().endsWith(QStringLiteral("S01E02")));
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->position() >= 4.9, 20000);
        QCOMPARE(errorText(), QString());
    }

    void aDownloadedFileIsJudgedOnDisk_data()
    {
        QTest::addColumn<QString>("shape"); // "missing", "empty", "half", "unplayable"
        QTest::addColumn<QString>("text");

        const QString again = QStringLiteral("Delete it in Downloads and fetch it again.");
        QTest::newRow("missing") << "missing" << QStringLiteral("This download is no longer on disk. ") + again;
        QTest::newRow("empty") << "empty" << QStringLiteral("This download is empty — 0 of 1400 MB. ") + again;
        QTest::newRow("half there") << "half" << QStringLiteral("This download is incomplete — 700 of 1400 MB. ") + again;
        QTest::newRow("the engine gives up")
            << "unplayable" << QStringLiteral("This downloaded file would not play — 1 MB on disk. ") + again;
    }
    void aDownloadedFileIsJudgedOnDisk()
    {
        QFETCH(QString, shape);
        QFETCH(QString, text);
        constexpr qint64 kMiB = 1'048'576;

        QTemporaryDir dir(downloadFolder());
        const QString path = dir.filePath(QStringLiteral("Block Party.mp4"));
        std::optional<qint64> expected = 1400 * kMiB;
        if (shape != QLatin1String("missing")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (shape == QLatin1String("half"))
                QVERIFY(file.resize(700 * kMiB)); // sparse: nothing is written
            if (shape == QLatin1String("unplayable")) {
                QVERIFY(file.write(QByteArray(300 * 1024, 'x')) == 300 * 1024);
                expected.reset();
            }
        }
        watched = std::make_unique<Watched>();
        watched->run(openPlayer(scene.shell(), film, std::nullopt, QStringLiteral("Block Party"),
                                LocalPlayback{.path = path, .expectedBytes = expected}));
        QTRY_VERIFY(controller());
        QTRY_COMPARE_WITH_TIMEOUT((tickHealth(), errorText()), text, 30000);
        QVERIFY(!controller()->errorRetryable());
        QCOMPARE(leaseCount(), 0);
    }
};

QUINTARO_SHELL_TEST_MAIN(TestPlayerHealth)
#include "test_player_health.moc"
