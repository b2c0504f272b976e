// Switching to another copy of a playing film in the real root view, with real libmpv on the
// stand-in's copies at two sizes: the quality panel opened from the controls, a pick that plays
// on at the same place on a lease claimed before the old one closes, refusals that leave the old
// copy playing, picks in quick succession and a screen closed while a claim runs.

#include "core/stream/stream_rig.h"
#include "devservice/test_accounts.h"
#include "features/shell/shell_scene.h"

#include "core/platform/mac_window.h"
#include "core/platform/pip_channel.h"
#include "core/stream/premium_stream_api.h"
#include "core/stream/stream_api.h"
#include "core/telemetry/scheduler.h"
#include "core/theme/app_fonts.h"
#include "core/widgets/overlay_layer.h"
#include "core/platform/app_state_source.h"
#include "features/player/mpv_player.h"
#include "features/player/open_player.h"
#include "features/player/player_controller.h"

#include "support/player_rig.h"
#include "support/test_main.h"
#include "support/watched_task.h"

#include <QTest>

#include <clocale>

namespace {


const QString kClaim = QStringLiteral("/svc/api/premium/stream/claim");

} // namespace

class TestPlayerQuality : public QObject, PlayerRig
{
    Q_OBJECT

    // The film's copies: a 1080p one on the 640x360 clip, a 720p one on the 320x180 clip, and a
    // second 1080p one.
    StreamOption tall;
    StreamOption small;
    StreamOption other;

    QStringList closes()
    {
        QStringList out;
        const Json state = leases(); // kept: the loop must not run over a temporary's insides
        for (const Json &c : state["closes"])
            out.append(QStringLiteral("%1 %2").arg(c["lease"].get<int>()).arg(QString::fromStdString(c["reason"].get<std::string>())));
        return out;
    }
    QList<qint64> claimedMessages()
    {
        QList<qint64> out;
        const Json state = leases();
        for (const Json &l : state["leases"])
            out.append(l["messageId"].get<qint64>());
        return out;
    }
    QString snackText(const char *name) const
    {
        QQuickItem *host = OverlayLayer::find(scene.window, QStringLiteral("quintaroSnackHost"));
        if (!host)
            return {};
        for (QQuickItem *text : host->findChildren<QQuickItem *>(QString::fromLatin1(name)))
            if (text->isVisible() && !text->property("text").toString().isEmpty())
                return text->property("text").toString();
        return {};
    }
    // Opens the film on its tall copy and waits until it has played a few seconds.
    void openPlaying(QList<StreamOption> options = {})
    {
        if (options.isEmpty())
            options = {tall, small};
        watched = std::make_unique<Watched>();
        watched->run(openPlayer(scene.shell(), film, std::nullopt, QStringLiteral("Two Sizes"),
                                PlayerRequest{.options = options}));
        QTRY_VERIFY(controller());
        QTRY_VERIFY_WITH_TIMEOUT(player()->position() > 3, 30000);
    }
    static StreamOption optionOf(const StreamCandidate &c)
    {
        StreamOption o;
        o.channelId = c.channelId;
        o.messageId = c.messageId;
        o.name = c.name;
        o.sizeBytes = c.sizeBytes;
        o.resolutionLabel = c.resolution;
        o.videoBitrateKbps = c.videoBitrateKbps;
        return o;
    }

private slots:
    void initTestCase()
    {
        startStandIn();
        film = service->control("GET", QStringLiteral("/__control/stream/examples")).at("movie").get<qint64>();
        const auto read = settle(PremiumStreamApi::catalogue(film, rig->client));
        QVERIFY(read.ok());
        for (const StreamCandidate &c : std::get<MovieCatalogue>(*read.value).candidates) {
            const QString resolution = c.resolution.value_or(QString());
            if (resolution == QLatin1String("1080p") && tall.messageId == 0)
                tall = optionOf(c);
            else if (resolution == QLatin1String("1080p") && other.messageId == 0)
                other = optionOf(c);
            else if (resolution == QLatin1String("720p") && small.messageId == 0)
                small = optionOf(c);
        }
        QVERIFY(tall.messageId && small.messageId && other.messageId);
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
                         Json{{"nowMs", rig->clock.nowMs()},
                              {"mediaByFile",
                               {{tall.fileKey().toStdString(), "copies_360p.mp4"},
                                {other.fileKey().toStdString(), "copies_360p.mp4"},
                                {small.fileKey().toStdString(), "copies_180p.mp4"}}}});
        QVERIFY(scene.load(1280, 800));
        MacWindow::instance().attach(scene.window);
    }
    void cleanup()
    {
        service->release(kClaim);
        if (watched && !watched->done && controller())
            controller()->closePlayer();
        if (watched)
            QTRY_VERIFY_WITH_TIMEOUT(watched->done, 10000);
        watched.reset();
        MacWindow::instance().attach(nullptr);
        scene.unload();
    }

    // The viewer opens "Quality" from the controls, sees the playing 1080p copy marked, and picks
    // 720p: the new lease is claimed while the old one still plays, then the old one closes as
    // "quality-switch" and the smaller copy plays on from where the larger one was.
    void aPickPlaysOnAtTheSamePlace_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 640;
    }
    void aPickPlaysOnAtTheSamePlace()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width));
        openPlaying();
        QTRY_COMPARE_WITH_TIMEOUT(player()->videoParams().width, 640, 10000);
        QTest::mouseMove(scene.window, QPoint(width / 2, 300));
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = scene.find(QStringLiteral("playerQuality"))) && button->isVisible());
        scene.click(button);
        QQuickItem *panel = nullptr;
        QTRY_VERIFY((panel = scene.find(QStringLiteral("qualityPanel"))) && panel->isVisible());
        QQuickItem *tier1080 = scene.find(QStringLiteral("qualityTier_1080P"));
        QQuickItem *tier720 = scene.find(QStringLiteral("qualityTier_720P"));
        QVERIFY(tier1080 && tier720);
        QCOMPARE(tier1080->findChild<QQuickItem *>(QStringLiteral("qualityTierBar"))->isVisible(), true);
        QCOMPARE(tier720->findChild<QQuickItem *>(QStringLiteral("qualityTierBar"))->isVisible(), false);
        QVERIFY(panel->width() <= 440);
        scene.frame(QStringLiteral("quality_panel_%1").arg(width));

        service->hold(kClaim);
        scene.click(tier720);
        QTRY_VERIFY(!scene.find(QStringLiteral("qualityPanel")));
        QTRY_COMPARE(service->count(kClaim), 2);
        // The claim is out and the old copy plays on, its lease open.
        const double before = player()->position();
        QTRY_VERIFY_WITH_TIMEOUT(player()->position() > before + 0.5, 10000);
        QCOMPARE(closes(), QStringList());
        QCOMPARE(controller()->fileKey(), tall.fileKey());
        const double at = player()->position();
        service->release(kClaim);

        QTRY_COMPARE(closes(), QStringList{QStringLiteral("1 quality-switch")});
        QCOMPARE(claimedMessages(), (QList<qint64>{tall.messageId, small.messageId}));
        QCOMPARE(controller()->fileKey(), small.fileKey());
        QCOMPARE(controller()->qualityLabel(), QStringLiteral("720p"));
        QTRY_COMPARE_WITH_TIMEOUT(player()->videoParams().width, 320, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(player()->playing() && player()->position() > at, 20000);
        // Where the larger copy was, give or take the key frame the open lands on.
        QVERIFY2(player()->position() >= at - 2.1 && player()->position() < at + 10,
                 qPrintable(QStringLiteral("%1 against %2").arg(player()->position()).arg(at)));
        QTest::mouseMove(scene.window, QPoint(width / 2 + 5, 310));
        scene.frame(QStringLiteral("quality_switched_%1").arg(width));
    }

    // A refused claim is tried once more after its Retry-After; refused again, the snack says
    // which copy still plays and nothing of the playing copy changes.
    void aRefusedClaimLeavesTheOldCopyPlaying()
    {
        openPlaying({small, tall});
        const StandIn::Answer busy{.status = 429, .headers = {{"Retry-After", "2"}}, .json = Json{{"message", "busy"}}};
        service->script(kClaim, {busy, busy}, "POST");
        controller()->pickQualityRow(1);
        QTRY_COMPARE(service->count(kClaim), 2);
        // The second try waits for the Retry-After on the screen's clock.
        QTRY_COMPARE(scheduler->nextDue(), rig->clock.monotonicMs() + 2000);
        scheduler->advance(1999);
        QCOMPARE(service->count(kClaim), 2);
        scheduler->advance(1);
        QTRY_COMPARE(service->count(kClaim), 3);
        QTRY_COMPARE(snackText("snackTitle"), QStringLiteral("Couldn't switch quality"));
        QCOMPARE(snackText("snackDetail"), QStringLiteral("Still playing the 720p copy."));
        QVERIFY(!controller()->switching());
        QCOMPARE(controller()->fileKey(), small.fileKey());
        QCOMPARE(closes(), QStringList());
        QCOMPARE(int(leases()["leases"].size()), 1);
        const double at = player()->position();
        QTRY_VERIFY_WITH_TIMEOUT(player()->position() > at + 0.5, 10000);
        QCOMPARE(controller()->error(), QString());
        scene.frame(QStringLiteral("quality_switch_refused"));
    }

    // Three picks while the first claim is out: the first completes, then the last is switched
    // to; the middle one is never claimed.
    void picksInFlightCollapseIntoTheLatest()
    {
        openPlaying({tall, small, other});
        service->hold(kClaim);
        controller()->pickQualityRow(1);
        QTRY_COMPARE(service->count(kClaim), 2);
        controller()->pickQualityRow(0); // the copy in force: nothing
        controller()->pickQualityRow(2);
        QVERIFY(controller()->switching());
        service->release(kClaim);
        QTRY_COMPARE_WITH_TIMEOUT(controller()->fileKey(), other.fileKey(), 20000);
        QTRY_VERIFY(!controller()->switching());
        QCOMPARE(claimedMessages(), (QList<qint64>{tall.messageId, small.messageId, other.messageId}));
        QTRY_COMPARE(closes(), (QStringList{QStringLiteral("1 quality-switch"), QStringLiteral("2 quality-switch")}));
        const double at = player()->position();
        QTRY_VERIFY_WITH_TIMEOUT(player()->playing() && player()->position() > at + 0.5, 20000);
    }

    // Closing the player while the switch claims: the fresh lease is closed as "abandoned".
    void closingWhileClaimingAbandonsTheFreshLease()
    {
        openPlaying();
        service->hold(kClaim);
        controller()->pickQualityRow(1);
        QTRY_COMPARE(service->count(kClaim), 2);
        controller()->closePlayer();
        QTRY_VERIFY_WITH_TIMEOUT(watched->done, 10000);
        service->release(kClaim);
        QTRY_VERIFY(closes().contains(QStringLiteral("2 abandoned")));
        QVERIFY(!closes().contains(QStringLiteral("1 quality-switch")));
        QCOMPARE(int(leases()["leases"].size()), 2);
    }

    // "This file won't play" files the report and thanks the viewer; the copy plays on.
    void theReportThanksTheViewer()
    {
        openPlaying();
        QTest::mouseMove(scene.window, QPoint(640, 300));
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = scene.find(QStringLiteral("playerQuality"))) && button->isVisible());
        scene.click(button);
        QQuickItem *report = nullptr;
        QTRY_VERIFY((report = scene.find(QStringLiteral("qualityReport"))) && report->isVisible());
        scene.click(report);
        QTRY_COMPARE(snackText("snackTitle"), QStringLiteral("Reported"));
        QCOMPARE(snackText("snackDetail"), QStringLiteral("Thank you — the file it happened on went with it."));
        QCOMPARE(service->count(kClaim), 1);
        QCOMPARE(controller()->fileKey(), tall.fileKey());
    }
};

QUINTARO_SHELL_TEST_MAIN(TestPlayerQuality)
#include "test_player_quality.moc"
