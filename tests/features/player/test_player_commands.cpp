// What the viewer does to a playing stream, in the real root view with real libmpv: chained key
// seeks committed on the test clock, fraction keys, the window's player commands, hold for double
// speed, the sleep timer and its panel; the pointer hidden with the controls, tooltips gone under
// a panel, the fit badge over the play button; progress stored at once for a scrubber seek near
// the start; a short clip played through at rate 4 is stored as finished and marked watched once.

#include "core/stream/stream_rig.h"
#include "devservice/test_accounts.h"
#include "features/shell/shell_scene.h"

#include "core/platform/mac_window.h"
#include "core/platform/pip_channel.h"
#include "core/session/interaction_events.h"
#include "core/session/interactions_store.h"
#include "core/stream/premium_stream_api.h"
#include "core/stream/stream_api.h"
#include "core/telemetry/scheduler.h"
#include "core/theme/app_fonts.h"
#include "core/widgets/overlay_layer.h"
#include "core/platform/app_state_source.h"
#include "features/player/mpv_player.h"
#include "features/player/open_player.h"
#include "features/player/player_controller.h"
#include "features/player/player_controls.h"

#include "support/player_rig.h"
#include "support/test_main.h"
#include "support/watched_task.h"

#include <QCursor>
#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>

#include <clocale>

using Answer = StandIn::Answer;

class TestPlayerCommands : public QObject, PlayerRig
{
    Q_OBJECT

    InteractionEvents events;
    std::unique_ptr<InteractionsStore> interactions;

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

    void useClip(const char *media)
    {
        service->control("POST", QStringLiteral("/__control/stream/settings"),
                         Json{{"media", media}, {"nowMs", rig->clock.nowMs()}, {"lifetimeMs", 3'600'000}});
    }
    // Opens the film and waits until it plays.
    void openPlaying()
    {
        watched = std::make_unique<Watched>();
        watched->run(openPlayer(scene.shell(), film, std::nullopt, QStringLiteral("Block Party"),
                                PlayerRequest{.options = {option}}));
        QTRY_VERIFY(controller());
        QTRY_VERIFY_WITH_TIMEOUT(controller()->ready() && player()->playing() && player()->duration() > 0, 15000);
    }
    void pause()
    {
        controller()->togglePlayPause();
        QTRY_VERIFY_WITH_TIMEOUT(!player()->playing(), 5000);
    }
    // Commits the pending key seek and waits for the engine to land near the target.
    void commitAndLand(double target)
    {
        scheduler->advance(480);
        QTRY_VERIFY2_WITH_TIMEOUT(std::abs(player()->position() - target) < 2.1,
                                  qPrintable(QString::number(player()->position())), 10000);
        QTRY_VERIFY(!controller()->pendingSeek());
    }
    // The screen hears of the window's full screen a moment after the window has it.
    void settleFullScreen()
    {
        QTRY_VERIFY(MacWindow::instance().isFullscreen());
        QTRY_VERIFY(controller()->fullscreen());
        QVERIFY(QTest::qWaitForWindowExposed(scene.window));
    }
    std::optional<ContinueEntry> saved() const { return rig->continueWatching.entryFor(film); }
    // The pointer of the display itself moves there and rests: the window hears the move as a
    // viewer's, and whatever it then does to the cursor happens under a pointer that stays still.
    void restPointerAt(QPoint at)
    {
        QCursor::setPos(scene.window->mapToGlobal(at));
        QTest::mouseMove(scene.window, at);
        QTRY_COMPARE(scene.window->mapFromGlobal(QCursor::pos()), at);
    }
    // The text of the tooltip showing for an item, or nothing while none shows.
    // The text of the control's own tooltip while it shows, else "".
    static QString shownTooltip(QQuickItem *item)
    {
        for (QObject *child : item->findChildren<QObject *>())
            if (child->inherits("QQuickToolTip"))
                return child->property("visible").toBool() ? child->property("text").toString() : QString();
        return {};
    }

private slots:
    void initTestCase()
    {
        startStandIn();
        interactions = std::make_unique<InteractionsStore>(rig->client, rig->auth, events);
        readFilm();
        PlayerServices::replace(PlayerServices{streams.get(), scheduler.get(), &rig->continueWatching, &appStates,
                                               &MacWindow::instance(), &pip, interactions.get(), &rig->auth,
                                               scheduler.get()});
    }
    void cleanupTestCase() { PlayerServices::replace(std::nullopt); }

    void init()
    {
        service->reset();
        QCoro::waitFor(rig->continueWatching.clearLocal());
        interactions->clear();
        QVERIFY(rig->signIn(kAda));
        useClip("blocks_360s.mp4");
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

    // Three Rights within the commit delay seek once, 30 s on; five Lefts at 0:30 land on 0, not
    // below; 5, End and Home go to a half, the end and the start.
    void keySeeksChainAndCommitOnce()
    {
        openPlaying();
        pause();
        QTRY_VERIFY2(scene.window->activeFocusItem()
                         && scene.window->activeFocusItem()->objectName() == QLatin1String("player-keys"),
                     scene.window->activeFocusItem() ? qPrintable(QString::fromLatin1(scene.window->activeFocusItem()->metaObject()->className()) + scene.window->activeFocusItem()->objectName()) : "none");
        const double from = player()->position();
        scene.key(Qt::Key_Right);
        scene.key(Qt::Key_Right);
        scene.key(Qt::Key_Right);
        QCOMPARE(*controller()->pendingSeek(), std::min(from + 30, player()->duration()));
        QVERIFY(std::abs(player()->position() - from) < 0.01); // nothing sought yet
        commitAndLand(from + 30);

        controller()->scrubTo(30.0 / player()->duration());
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(player()->position() - 30) < 2.1, 10000);
        for (int i = 0; i < 5; ++i)
            scene.key(Qt::Key_Left);
        QCOMPARE(*controller()->pendingSeek(), 0.0);
        commitAndLand(0);

        const double duration = player()->duration();
        scene.key(Qt::Key_5);
        QVERIFY(std::abs(*controller()->pendingSeek() - duration / 2) < 1e-5);
        scene.key(Qt::Key_End);
        QCOMPARE(*controller()->pendingSeek(), duration);
        scene.key(Qt::Key_Home);
        QCOMPARE(*controller()->pendingSeek(), 0.0);
        scene.key(Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(*controller()->pendingSeek(), 3.0);
        scene.key(Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(*controller()->pendingSeek(), 63.0);
        commitAndLand(63);
    }

    // The window's player commands, each as the host sends it.
    void windowCommands()
    {
        openPlaying();
        pause();
        const auto command = [](const char *name) {
            MacWindow::instance().receive(QStringLiteral("player"), QString::fromLatin1(name));
        };
        const double at = player()->position();
        command("seekForward");
        QCOMPARE(*controller()->pendingSeek(), at + 10);
        command("jumpForward");
        QCOMPARE(*controller()->pendingSeek(), at + 70);
        command("seekBack");
        QCOMPARE(*controller()->pendingSeek(), at + 60);
        command("jumpBack");
        QCOMPARE(*controller()->pendingSeek(), at);
        commitAndLand(at);
        // Near the end a jump stops at the end.
        controller()->scrubTo((player()->duration() - 20) / player()->duration());
        QTRY_VERIFY_WITH_TIMEOUT(player()->position() > player()->duration() - 25, 10000);
        command("jumpForward");
        QCOMPARE(*controller()->pendingSeek(), player()->duration());
        scheduler->advance(480);
        QTRY_VERIFY(!controller()->pendingSeek());

        command("playPause");
        QTRY_VERIFY_WITH_TIMEOUT(player()->playing() || player()->completed(), 5000);
        const double volume = player()->volume();
        QVERIFY(controller()->controlsLink()->attached()); // the volume goes through the controls
        command("volumeDown");
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(player()->volume() - (volume - 5)) < 0.01, 5000);
        command("volumeUp");
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(player()->volume() - volume) < 0.01, 5000);
        command("mute"); // the controls' mute: the level goes to nothing, and back on the next
        QTRY_VERIFY_WITH_TIMEOUT(player()->volume() < 0.01, 5000);
        command("cycleSubtitle");
        command("cycleAudio");
        command("no such command");
        command("shortcuts");
        QTRY_VERIFY(scene.find(QStringLiteral("shortcutsPanel")));
        scene.frame(QStringLiteral("player_commands_shortcuts"));
        command("close");
        QTRY_VERIFY_WITH_TIMEOUT(watched->done, 10000);
    }

    // Holding plays at double speed and goes back to the rate it found.
    void holdForDoubleSpeed()
    {
        openPlaying();
        controller()->setRate(1.5);
        QTRY_COMPARE_WITH_TIMEOUT(player()->speed(), 1.5, 5000);
        // The controls' hold gesture.
        controller()->holdSpeed(true);
        QCOMPARE(controller()->rate(), 2.0);
        QTRY_COMPARE_WITH_TIMEOUT(player()->speed(), 2.0, 5000);
        controller()->holdSpeed(true); // a second start changes nothing
        controller()->holdSpeed(false);
        QTRY_COMPARE(controller()->rate(), 1.5);
        QTRY_COMPARE_WITH_TIMEOUT(player()->speed(), 1.5, 5000);
    }

    // A 15-minute timer from its panel pauses when it fires and says so; "Off" is offered only
    // while one is armed.
    void theSleepTimerPauses_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 800;
    }
    void theSleepTimerPauses()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width));
        openPlaying();
        QTest::mouseMove(scene.window, QPoint(width / 2, 300));
        QTest::mouseMove(scene.window, QPoint(width / 2 + 5, 300));
        QQuickItem *button = scene.find(QStringLiteral("playerSleep"));
        QVERIFY(button);
        // The controls' own button asks the screen for the panel.
        QVERIFY(QMetaObject::invokeMethod(button, "activated"));
        QTRY_VERIFY(scene.find(QStringLiteral("sleepTimerPanel")));
        QVERIFY(scene.find(QStringLiteral("sleepRow_End of this film")));
        QVERIFY(!scene.find(QStringLiteral("sleepRow_Off")));
        QVERIFY(QMetaObject::invokeMethod(scene.find(QStringLiteral("sleepTimerPanel")), "picked",
                                          Q_ARG(int, int(SleepTimerChoice::minutes15))));
        QTRY_VERIFY(!scene.find(QStringLiteral("sleepTimerPanel")));
        QVERIFY(controller()->sleepArmed());

        scheduler->advance(60'000);
        controller()->pickSleepTimer();
        QTRY_VERIFY(scene.find(QStringLiteral("sleepTimerPanel")));
        QVERIFY(scene.find(QStringLiteral("sleepRow_Off")));
        QCOMPARE(controller()->sleepSubtitle(), QStringLiteral("14m LEFT"));
        scene.frame(QStringLiteral("player_sleep_panel_%1").arg(width));
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!scene.find(QStringLiteral("sleepTimerPanel")));

        scheduler->advance(14 * 60'000);
        QTRY_VERIFY_WITH_TIMEOUT(!player()->playing(), 5000);
        QVERIFY(!controller()->sleepArmed());
        QTRY_COMPARE(snackText("snackTitle"), QStringLiteral("Sleep timer"));
        QCOMPARE(snackText("snackDetail"), QStringLiteral("Paused. Press play to carry on."));
        QVERIFY(controller()); // the player stays
        scene.frame(QStringLiteral("player_sleep_fired_%1").arg(width));
    }

    // The controls over a playing film, wide and narrow: the top bar's seven buttons, the actions
    // of a streamed film (no Episodes, Prev Ep. or Next Ep.), hidden 3200 ms after the last move
    // with the cursor gone, back on the next move.
    void theControlsOverAFilm_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 800;
    }
    void theControlsOverAFilm()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width));
        openPlaying();
        QQuickItem *controls = nullptr;
        QTRY_VERIFY((controls = scene.find(QStringLiteral("playerControls"))));
        // The viewer's pointer comes to rest over the film and stays there.
        restPointerAt(QPoint(width / 2, 300));
        QTRY_VERIFY(controls->property("shown").toBool());
        QTRY_COMPARE(scene.window->cursor().shape(), Qt::ArrowCursor);
        for (const char *name : {"playerBack", "playerFit", "playerPip", "playerSleep", "playerFullscreen",
                                 "playerShortcuts", "playerLock", "playerQuality", "playerSpeed", "playerTracks",
                                 "playerSeekBack", "playerPlayPause", "playerSeekForward", "playerScrubber"})
            QVERIFY2(scene.find(QString::fromLatin1(name)) && scene.find(QString::fromLatin1(name))->isVisible(), name);
        for (const char *name : {"playerEpisodes", "playerPrevEpisode", "playerNextEpisode"})
            QVERIFY2(!scene.find(QString::fromLatin1(name)) || !scene.find(QString::fromLatin1(name))->isVisible(), name);
        QCOMPARE(scene.find(QStringLiteral("playerSpeed"))->property("label").toString(), QStringLiteral("Speed"));
        QCOMPARE(scene.find(QStringLiteral("playerHeading"))->property("text").toString(),
                 QStringLiteral("Block Party"));
        controller()->setRate(1.5);
        QCOMPARE(scene.find(QStringLiteral("playerSpeed"))->property("label").toString(),
                 QStringLiteral("Speed (1.5x)"));
        controller()->setRate(1.0);
        scene.frame(QStringLiteral("player_controls_%1").arg(width));

        scheduler->advance(3200);
        QTRY_VERIFY(!controls->property("shown").toBool());
        QVERIFY(!controller()->chromeVisible());
        QTRY_COMPARE(scene.find(QStringLiteral("playerChrome"))->isVisible(), false);
        // The film plays on (the picture redraws every frame) and the still pointer is gone.
        QVERIFY(player()->playing());
        QTRY_COMPARE(scene.window->cursor().shape(), Qt::BlankCursor);
        scene.frame(QStringLiteral("player_controls_hidden_%1").arg(width));
        restPointerAt(QPoint(width / 2 + 7, 310));
        QTRY_VERIFY(controls->property("shown").toBool());
        QVERIFY(controller()->chromeVisible());
        QTRY_COMPARE(scene.window->cursor().shape(), Qt::ArrowCursor);
    }

    // A tooltip under the pointer goes when a panel opens over the controls, and stays away
    // while the panel is up.
    void aTooltipGoesUnderAPanel()
    {
        openPlaying();
        QQuickItem *sleep = nullptr;
        QTRY_VERIFY((sleep = scene.find(QStringLiteral("playerSleep"))));
        restPointerAt(QPoint(scene.window->width() / 2, 300));
        QTRY_VERIFY(sleep->isVisible() && scene.find(QStringLiteral("playerChrome"))->opacity() == 1.0);
        restPointerAt(sleep->mapToScene(QPointF(sleep->width() / 2, sleep->height() / 2)).toPoint());
        QTRY_COMPARE(shownTooltip(sleep), QStringLiteral("Sleep timer"));
        scene.frame(QStringLiteral("player_tooltip"));
        QVERIFY(QMetaObject::invokeMethod(sleep, "activated"));
        QTRY_VERIFY(scene.find(QStringLiteral("sleepTimerPanel")));
        QTRY_COMPARE(shownTooltip(sleep), QString());
        // Longer than the tooltip's delay: it does not come back under the panel.
        QTest::qWait(700);
        QCOMPARE(shownTooltip(sleep), QString());
        scene.frame(QStringLiteral("player_tooltip_under_panel"));
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!scene.find(QStringLiteral("sleepTimerPanel")));
    }

    // Three presses of the forward button make one seek, 30 s on, with the flash counting them;
    // Fit raises the fit flash with its hint.
    void theTransportChainsItsPresses()
    {
        openPlaying();
        pause();
        QTest::mouseMove(scene.window, QPoint(600, 300));
        QQuickItem *forward = scene.find(QStringLiteral("playerSeekForward"));
        QTRY_VERIFY(forward && forward->isVisible());
        const double from = player()->position();
        for (int i = 0; i < 3; ++i)
            QVERIFY(QMetaObject::invokeMethod(forward, "tap"));
        QTRY_COMPARE(scene.find(QStringLiteral("playerSeekFlashText"))->property("text").toString(),
                     QStringLiteral("+30s"));
        scene.frame(QStringLiteral("player_controls_seek_flash"));
        QVERIFY(std::abs(player()->position() - from) < 0.01);
        scheduler->advance(480);
        QTRY_VERIFY2_WITH_TIMEOUT(std::abs(player()->position() - (from + 30)) < 2.1,
                                  qPrintable(QString::number(player()->position())), 10000);
        scheduler->advance(220);
        QTRY_VERIFY(!scene.find(QStringLiteral("playerSeekFlash"))->isVisible());

        QVERIFY(QMetaObject::invokeMethod(scene.find(QStringLiteral("playerFit")), "tap"));
        QTRY_COMPARE(scene.find(QStringLiteral("playerFitFlashLabel"))->property("text").toString(),
                     controller()->fitLabel());
        // The hint belongs to best fit only.
        QCOMPARE(controller()->fit(), VideoFit::fit);
        QVERIFY(!scene.find(QStringLiteral("playerFitFlashHint"))->isVisible());
        // The badge lies over the play button: an opaque box that covers it whole, so neither
        // the button nor its bars show through or around the label.
        QQuickItem *flash = scene.find(QStringLiteral("playerFitFlash"));
        QQuickItem *play = scene.find(QStringLiteral("playerPlayPause"));
        QQuickItem *label = scene.find(QStringLiteral("playerFitFlashLabel"));
        QTRY_COMPARE(flash->opacity(), 1.0);
        QCOMPARE(flash->property("color").value<QColor>().alpha(), 255);
        const QRectF box = flash->mapRectToScene(flash->boundingRect());
        const QRectF button = play->mapRectToScene(play->boundingRect());
        QVERIFY2(box.contains(button), qPrintable(QStringLiteral("badge %1x%2, button %3x%4")
                                                       .arg(box.width()).arg(box.height())
                                                       .arg(button.width()).arg(button.height())));
        QVERIFY(box.contains(label->mapRectToScene(label->boundingRect())));
        scene.frame(QStringLiteral("player_controls_fit_flash"));
        scheduler->advance(900);
        QTRY_VERIFY(!scene.find(QStringLiteral("playerFitFlash"))->isVisible());
    }

    // The scrubber never holds the keys: Space during a drag pauses; the release seeks to where
    // the thumb was let go, and the pill shows the target meanwhile.
    void spaceDuringAScrubToggles()
    {
        openPlaying();
        settleFullScreen();
        QTest::mouseMove(scene.window, QPoint(600, 300));
        QQuickItem *bar = scene.find(QStringLiteral("playerScrubber"));
        QTRY_VERIFY(bar && bar->isVisible());
        auto *state = scene.find(QStringLiteral("playerControls"))->findChild<PlayerControlsState *>();
        QVERIFY(state);
        QSignalSpy seeked(state, &PlayerControlsState::seeked);
        // The bar's pointer area hands the drag to the state as a press, a change and a release.
        state->setSliderPressed(true);
        state->scrubChange(0.05);
        state->scrubChange(0.15);
        QTRY_VERIFY(scene.find(QStringLiteral("playerSeekPill"))->isVisible());
        QTRY_VERIFY(!scene.find(QStringLiteral("playerTopBar"))->isEnabled());
        scene.frame(QStringLiteral("player_controls_scrub"));
        scene.key(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!player()->playing(), 5000);
        state->setSliderPressed(false);
        state->scrubEnd(0.15);
        // One seek, to the released fraction of the duration in whole milliseconds.
        const double fraction = 0.15;
        QTRY_COMPARE_WITH_TIMEOUT(seeked.count(), 1, 10000);
        const double target = seeked.first().at(0).toDouble();
        QCOMPARE(target, std::round(fraction * player()->duration() * 1000) / 1000);
        QTRY_VERIFY(!scene.find(QStringLiteral("playerSeekPill"))->isVisible());
        QTRY_VERIFY(scene.find(QStringLiteral("playerTopBar"))->isEnabled());
    }

    // Locked, only Esc does anything: it leaves full screen; the unlock button brings the
    // surface back and the keys with it.
    void lockedOnlyEscWorks()
    {
        openPlaying();
        QTRY_VERIFY(MacWindow::instance().isFullscreen());
        settleFullScreen();
        QTest::mouseMove(scene.window, QPoint(600, 300));
        QQuickItem *lock = scene.find(QStringLiteral("playerLock"));
        QTRY_VERIFY(lock && lock->isVisible());
        QVERIFY(QMetaObject::invokeMethod(lock, "tap"));
        QTRY_VERIFY(controller()->controlsLink()->locked());
        QQuickItem *unlock = scene.find(QStringLiteral("playerUnlock"));
        QTRY_VERIFY(unlock->isVisible());
        QVERIFY(!controller()->chromeVisible());
        scene.frame(QStringLiteral("player_controls_locked"));
        scene.key(Qt::Key_Space);
        scene.key(Qt::Key_Right);
        scene.key(Qt::Key_F);
        QVERIFY(!controller()->pendingSeek());
        QVERIFY(MacWindow::instance().isFullscreen());
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!MacWindow::instance().isFullscreen());
        QVERIFY(controller());
        QVERIFY(player()->playing()); // Space was swallowed
        QVERIFY(QMetaObject::invokeMethod(unlock, "tap"));
        QTRY_VERIFY(!controller()->controlsLink()->locked());
        QTRY_VERIFY(scene.find(QStringLiteral("playerTopBar"))->isVisible());
        scene.key(Qt::Key_Right);
        QVERIFY(controller()->pendingSeek());
    }

    // A mouse double click on the surface toggles full screen.
    void aDoubleClickTogglesFullScreen()
    {
        openPlaying();
        QTRY_VERIFY(MacWindow::instance().isFullscreen());
        settleFullScreen();
        const QPoint at(scene.window->width() / 2, scene.window->height() / 3);
        QTest::mouseMove(scene.window, at);
        QTRY_VERIFY(scene.find(QStringLiteral("playerControls"))->property("shown").toBool());
        auto *state = scene.find(QStringLiteral("playerControls"))->findChild<PlayerControlsState *>();
        QVERIFY(state);
        // Two mouse taps at one place within the double-click interval, as the layers hand them on.
        const auto doubleClick = [&] {
            state->pointerTap(at.x(), at.y(), PlayerControlsState::Mouse, true, scene.window->width());
            state->pointerTap(at.x(), at.y(), PlayerControlsState::Mouse, true, scene.window->width());
        };
        doubleClick();
        QTRY_VERIFY(!MacWindow::instance().isFullscreen());
        QTRY_VERIFY(!controller()->fullscreen());
        doubleClick();
        QTRY_VERIFY(MacWindow::instance().isFullscreen());
    }

    // A scrubber seek below two minutes is stored at once; one further on waits for the next record.
    void aScrubToNearTheStartIsStoredAtOnce()
    {
        openPlaying();
        controller()->scrubTo(60.0 / player()->duration());
        QVERIFY(saved());
        QCOMPARE(saved()->position, 60);
        QCOMPARE(saved()->fileKey, option.fileKey());
        controller()->scrubTo(300.0 / player()->duration());
        QCOMPARE(saved()->position, 60);
    }

    // A saved place opens there; reports before it are not stored.
    void aSavedPlaceOpensThereAndHoldsItsFloor()
    {
        ContinueWatching::Report r;
        r.contentId = film;
        r.title = QStringLiteral("Block Party");
        r.position = 120;
        r.duration = 360;
        r.fileKey = option.fileKey();
        r.deliberate = true;
        QCoro::waitFor(rig->continueWatching.record(r));
        openPlaying();
        QVERIFY(player()->position() >= 118);
        QTRY_COMPARE(controller()->resumeFloor(), 0.0);
        QVERIFY(controller()->reach().lastGood() >= toMicros(118));
    }

    // Played through at rate 4 with an end-of-item timer: stored as finished, marked watched once,
    // and the timer says the film finished.
    void aShortClipPlayedThroughIsWatchedOnce()
    {
        useClip("blocks_30s.mp4");
        openPlaying();
        controller()->armSleep(int(SleepTimerChoice::endOfItem));
        controller()->setRate(4.0);
        QTRY_VERIFY_WITH_TIMEOUT(player()->completed(), 30000);
        QTRY_VERIFY(controller()->autoWatched());
        QTRY_COMPARE(service->count(QStringLiteral("/svc/api/interactions/watched")), 1);
        QVERIFY(interactions->has(Interaction::watched, film));
        QVERIFY(!saved()); // finished: off the resume list
        QTRY_COMPARE(snackText("snackDetail"), QStringLiteral("The film finished."));
        QVERIFY(!controller()->sleepArmed());
    }
};

QUINTARO_SHELL_TEST_MAIN(TestPlayerCommands)

#include "test_player_commands.moc"
