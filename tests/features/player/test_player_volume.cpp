// The volume and the hold gesture of a playing film, in the real root view with real libmpv, wide
// and narrow. No sound server is reachable from tests, so the machine's volume fails and the
// player carries the level: the volume keys, the mute key and the wheel move libmpv's "volume";
// the level column shows with the controls, the boxed meter without them. Holding the mouse on
// the picture plays at 2x and the release goes back to the rate there was, without a tap.

#include "core/stream/stream_rig.h"
#include "devservice/test_accounts.h"
#include "features/shell/shell_scene.h"

#include "core/platform/mac_window.h"
#include "core/platform/pip_channel.h"
#include "core/stream/premium_stream_api.h"
#include "core/stream/stream_api.h"
#include "core/theme/app_fonts.h"
#include "core/telemetry/scheduler.h"
#include "core/platform/app_state_source.h"
#include "features/player/mpv_player.h"
#include "features/player/open_player.h"
#include "features/player/player_controller.h"
#include "features/player/player_controls.h"
#include "features/player/volume_control.h"

#include "support/player_rig.h"
#include "support/test_main.h"
#include "support/watched_task.h"

#include <QTest>
#include <QWheelEvent>

#include <clocale>

class TestPlayerVolume : public QObject, PlayerRig
{
    Q_OBJECT

    PlayerControlsState *controls() const
    {
        QQuickItem *item = scene.find(QStringLiteral("playerControls"));
        return item ? item->findChild<PlayerControlsState *>() : nullptr;
    }
    double engineVolume() const { return QCoro::waitFor(player()->property(QStringLiteral("volume"))).toDouble(); }
    bool engineVolumeIs(double v) const { return std::abs(engineVolume() - v) < 0.01; }

    // Opens the film in a window of this size and waits until it plays with its controls up.
    void openPlaying(int width, int height)
    {
        watched = std::make_unique<Watched>();
        watched->run(openPlayer(scene.shell(), film, std::nullopt, QStringLiteral("Block Party"),
                                PlayerRequest{.options = {option}}));
        QTRY_VERIFY(controller());
        QTRY_VERIFY_WITH_TIMEOUT(controller()->ready() && player()->playing() && player()->duration() > 0, 15000);
        // The player takes the full screen; the size under test is the window's own.
        MacWindow::instance().setFullscreen(false);
        QTRY_VERIFY(!MacWindow::instance().isFullscreen());
        QTRY_VERIFY(!controller()->fullscreen());
        QVERIFY(scene.resize(width, height));
        QVERIFY(QTest::qWaitForWindowExposed(scene.window));
        QTRY_VERIFY(controls());
        // The player's page may still be sliding in on a slow machine (the open is ready first).
        QVERIFY(scene.settle());
    }
    void wheel(QPoint at, int angleY)
    {
        QWheelEvent event(at, scene.window->mapToGlobal(at), QPoint(), QPoint(0, angleY), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(scene.window, &event);
    }
    QQuickItem *child(QQuickItem *parent, const char *name) const
    {
        return parent ? parent->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
    }

private slots:
    void initTestCase()
    {
        startStandIn();
        readFilm();
        PlayerServices::replace(playerServices());
    }
    void cleanupTestCase() { PlayerServices::replace(std::nullopt); }

    void init()
    {
        service->reset();
        QVERIFY(rig->signIn(kAda));
        service->control("POST", QStringLiteral("/__control/stream/settings"),
                         Json{{"media", "blocks_360s.mp4"}, {"nowMs", rig->clock.nowMs()}, {"lifetimeMs", 3'600'000}});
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

    void sizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("wide") << 1280 << 800;
        QTest::newRow("narrow") << 520 << 800;
    }

    // Keys, mute and the wheel move the engine's volume from the level it plays at; the column
    // shows with the controls, the boxed meter with the number while they are hidden.
    void keysAndWheelMoveTheVolume_data() { sizes_data(); }
    void keysAndWheelMoveTheVolume()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        openPlaying(width, height);
        ControlsVolume *volume = controls()->volume();
        QTRY_COMPARE(volume->value(), 1.0); // the level the player plays at: the machine's is out of reach
        QVERIFY(engineVolumeIs(100));

        scene.key(Qt::Key_Down);
        QTRY_VERIFY(engineVolumeIs(95));
        scene.key(Qt::Key_Down, Qt::ControlModifier);
        QTRY_VERIFY(engineVolumeIs(90));
        QQuickItem *column = scene.find(QStringLiteral("playerLevelColumn"));
        QVERIFY(column);
        QTRY_COMPARE(column->opacity(), 1.0);
        QVERIFY(!scene.find(QStringLiteral("playerDragMeter"))->isVisible()); // the chrome shows its own
        QCOMPARE(column->x() + column->width(), width - 18.0);
        QCOMPARE(column->y(), 54.0);
        scene.frame(QStringLiteral("player_volume_column_%1").arg(width));

        // The wheel anywhere on the picture: a notch towards the viewer lowers by a step.
        const QPoint at(width / 4, height / 2);
        wheel(at, -120);
        QTRY_VERIFY(engineVolumeIs(85));
        wheel(at, 120);
        wheel(at, 120);
        wheel(at, 120);
        QTRY_VERIFY(engineVolumeIs(100)); // no louder than full

        scene.key(Qt::Key_M);
        QTRY_VERIFY(engineVolumeIs(0));
        QCOMPARE(QCoro::waitFor(player()->property(QStringLiteral("mute"))), QStringLiteral("no"));
        scene.key(Qt::Key_M);
        QTRY_VERIFY(engineVolumeIs(100));

        // Hidden controls: a key shows the boxed meter with the level at the top right.
        controlsScheduler.advance(3200);
        QTRY_VERIFY(!controls()->shown());
        scene.key(Qt::Key_Down);
        QTRY_VERIFY(engineVolumeIs(95));
        QQuickItem *meter = scene.find(QStringLiteral("playerDragMeter"));
        QTRY_VERIFY(meter->isVisible());
        QCOMPARE(child(meter, "levelPercent")->property("text").toString(), QStringLiteral("95"));
        QCOMPARE(meter->x() + meter->width(), width - 8.0);
        QCOMPARE(meter->y(), 40.0);
        scene.frame(QStringLiteral("player_volume_meter_%1").arg(width));
        controlsScheduler.advance(700);
        QTRY_VERIFY(!meter->isVisible());
        QVERIFY(player()->playing());
    }

    // Held on the picture (controls shown or hidden): 2x with the badge, the old rate back on the
    // release, and the release is no tap.
    void holdingPlaysAtDoubleSpeed_data() { sizes_data(); }
    void holdingPlaysAtDoubleSpeed()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        openPlaying(width, height);
        controller()->setRate(1.5);
        QTRY_COMPARE_WITH_TIMEOUT(player()->speed(), 1.5, 5000);
        const QPoint at(width / 4, height / 3);

        for (bool hidden : {false, true}) {
            if (hidden) {
                controlsScheduler.advance(3200);
                QTRY_VERIFY(!controls()->shown());
            }
            QTest::mousePress(scene.window, Qt::LeftButton, Qt::NoModifier, at);
            controlsScheduler.advance(499);
            QVERIFY(!controls()->holding());
            controlsScheduler.advance(1);
            QTRY_VERIFY(controls()->holding());
            QCOMPARE(controller()->rate(), 2.0);
            QTRY_COMPARE_WITH_TIMEOUT(player()->speed(), 2.0, 5000);
            QQuickItem *badge = scene.find(QStringLiteral("playerHoldBadge"));
            QTRY_VERIFY(badge->isVisible());
            QCOMPARE(child(badge, "playerHoldRate")->property("text").toString(), QStringLiteral("2x"));
            scene.frame(QStringLiteral("player_hold_%1_%2").arg(width).arg(QLatin1String(hidden ? "hidden" : "shown")));
            QTest::mouseRelease(scene.window, Qt::LeftButton, Qt::NoModifier, at);
            QTRY_VERIFY(!controls()->holding());
            QTRY_COMPARE(controller()->rate(), 1.5);
            QTRY_COMPARE_WITH_TIMEOUT(player()->speed(), 1.5, 5000);
            QVERIFY(!badge->isVisible());
            // No tap came of it: no double-click timer waits, playing goes on.
            controlsScheduler.advance(PlayerControlsState::kDoubleTapMs);
            QVERIFY(player()->playing());
        }

        // The right button, or a press that moves away, plays on at the rate there was.
        QTest::mousePress(scene.window, Qt::RightButton, Qt::NoModifier, at);
        controlsScheduler.advance(1000);
        QVERIFY(!controls()->holding());
        QTest::mouseRelease(scene.window, Qt::RightButton, Qt::NoModifier, at);
        QTest::mousePress(scene.window, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseMove(scene.window, at + QPoint(0, 19));
        controlsScheduler.advance(1000);
        QVERIFY(!controls()->holding());
        QTest::mouseRelease(scene.window, Qt::LeftButton, Qt::NoModifier, at + QPoint(0, 19));
        QCOMPARE(controller()->rate(), 1.5);
    }
};

QUINTARO_SHELL_TEST_MAIN(TestPlayerVolume)
#include "test_player_volume.moc"
