// The sleep timer and the picture-in-picture controls. The sleep timer's texts, time left and rows
// as tables; then, in the real root view with real libmpv, a timer armed from the player's own
// controls that pauses when the test clock reaches it, and the picture-in-picture window entered
// from the controls: its grips ask the window bridge for a move or a resize from their edge, its
// volume slider sets the engine's volume, and its transport seeks at once.

#include "core/stream/stream_rig.h"
#include "devservice/test_accounts.h"
#include "features/shell/shell_scene.h"

#include "core/platform/mac_window.h"
#include "core/platform/pip_channel.h"
#include "core/stream/premium_stream_api.h"
#include "core/stream/stream_api.h"
#include "core/telemetry/scheduler.h"
#include "core/theme/app_fonts.h"
#include "core/utils/clock.h"
#include "core/widgets/overlay_layer.h"
#include "core/platform/app_state_source.h"
#include "features/player/mpv_player.h"
#include "features/player/open_player.h"
#include "features/player/pip_controls.h"
#include "features/player/player_controller.h"
#include "features/player/sleep_timer.h"

#include "support/player_rig.h"
#include "support/test_main.h"
#include "support/watched_task.h"

#include <QCursor>
#include <QSignalSpy>
#include <QTest>

#include <clocale>

using namespace std::chrono_literals;

namespace {


// A row of the sleep timer panel as "label" with "*" when selected.
QStringList rowTexts(const QVariantList &rows)
{
    QStringList texts;
    for (const QVariant &row : rows) {
        const QVariantMap map = row.toMap();
        texts << map.value(QStringLiteral("label")).toString() + (map.value(QStringLiteral("selected")).toBool() ? u"*"_qs : QString());
    }
    return texts;
}

} // namespace

class TestPlayerExtras : public QObject, PlayerRig
{
    Q_OBJECT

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
    void openPlaying()
    {
        watched = std::make_unique<Watched>();
        watched->run(openPlayer(scene.shell(), film, std::nullopt, QStringLiteral("Block Party"),
                                PlayerRequest{.options = {option}}));
        QTRY_VERIFY(controller());
        QTRY_VERIFY_WITH_TIMEOUT(controller()->ready() && player()->playing() && player()->duration() > 0, 15000);
        // The player opens in full screen over a page transition: clicks wait for both to end.
        QTRY_VERIFY(MacWindow::instance().isFullscreen());
        QTRY_VERIFY(controller()->fullscreen());
        QVERIFY(QTest::qWaitForWindowExposed(scene.window));
        QTRY_VERIFY(!scene.root()->stack()->property("busy").toBool());
    }
    // Shows the on-video controls and clicks one of their buttons.
    void clickControl(const char *name)
    {
        QTest::mouseMove(scene.window, QPoint(scene.window->width() / 2, 300));
        QTest::mouseMove(scene.window, QPoint(scene.window->width() / 2 + 5, 300));
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = scene.find(QString::fromLatin1(name))) && button->isVisible());
        QTRY_VERIFY(scene.find(QStringLiteral("playerControls"))->property("shown").toBool());
        scene.click(button);
    }
    // A press on the item at `at` from its top left and a short drag towards the window's middle.
    void dragFrom(QQuickItem *item, QPointF at)
    {
        const QPoint p = item->mapToScene(at).toPoint();
        const QPoint inwards(p.x() < scene.window->width() / 2 ? 1 : -1, p.y() < scene.window->height() / 2 ? 1 : -1);
        QTest::mousePress(scene.window, Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseMove(scene.window, p + inwards * 3);
        QTest::mouseMove(scene.window, p + inwards * 8);
        QTest::mouseRelease(scene.window, Qt::LeftButton, Qt::NoModifier, p + inwards * 8);
    }
    // The panel in place: laid out at its full height and faded in.
    QQuickItem *settledPanel()
    {
        QQuickItem *panel = nullptr;
        [&] { QTRY_VERIFY((panel = scene.find(QStringLiteral("sleepTimerPanel")))); }();
        if (!panel)
            return nullptr;
        QQuickItem *host = panel->parentItem() ? panel->parentItem()->parentItem() : nullptr;
        const bool settled = QTest::qWaitFor([&] {
            return panel->implicitHeight() > 0 && panel->height() == panel->implicitHeight() && host
                   && host->opacity() == 1.0;
        });
        return settled ? panel : nullptr;
    }
    // Over the small window, so its controls show.
    void hoverPip()
    {
        QTest::mouseMove(scene.window, QPoint(scene.window->width() / 2, scene.window->height() / 3));
        QTest::mouseMove(scene.window, QPoint(scene.window->width() / 2 + 3, scene.window->height() / 3));
        QTRY_COMPARE(scene.find(QStringLiteral("pipLayer"))->opacity(), 1.0);
    }

private slots:
    // ---- tables ----

    void sleepRemainingText_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << qint64(59'000) << u"59s"_qs;
        QTest::newRow("61 s") << qint64(61'000) << u"1m"_qs;
        QTest::newRow("29 min 59 s") << qint64((29 * 60 + 59) * 1000) << u"29m"_qs;
        QTest::newRow("a minute less a moment") << qint64(59'999) << u"59s"_qs;
        QTest::newRow("under a second") << qint64(400) << u"0s"_qs;
    }
    void sleepRemainingText()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(formatSleepRemaining(std::chrono::milliseconds(ms)), text);
        QCOMPARE(sleepTimerSubtitle(std::chrono::milliseconds(ms)), text + u" LEFT"_qs);
    }

    // Time left from the injected clock: none once the deadline has passed, none at it, none
    // without a deadline or a timer, and no subtitle then.
    void sleepRemainingOnTheClock_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<qint64>("deadlineFromNow");
        QTest::addColumn<bool>("hasDeadline");
        QTest::addColumn<qint64>("left");
        QTest::newRow("ahead") << int(SleepTimerChoice::minutes15) << qint64(90'000) << true << qint64(90'000);
        QTest::newRow("past") << int(SleepTimerChoice::minutes15) << qint64(-1'000) << true << qint64(-1);
        QTest::newRow("at the deadline") << int(SleepTimerChoice::minutes30) << qint64(0) << true << qint64(-1);
        QTest::newRow("end of the item") << int(SleepTimerChoice::endOfItem) << qint64(0) << false << qint64(-1);
        QTest::newRow("none armed") << -1 << qint64(0) << false << qint64(-1);
    }
    void sleepRemainingOnTheClock()
    {
        QFETCH(int, choice);
        QFETCH(qint64, deadlineFromNow);
        QFETCH(bool, hasDeadline);
        QFETCH(qint64, left);
        TestClock clock;
        clock.advance(3'600'000);
        std::optional<ArmedSleepTimer> armed;
        if (choice >= 0) {
            armed = ArmedSleepTimer{SleepTimerChoice(choice), std::nullopt};
            if (hasDeadline)
                armed->deadlineMs = clock.monotonicMs() + deadlineFromNow;
        }
        const auto remaining = sleepTimerRemaining(armed, clock);
        QCOMPARE(remaining.has_value(), left >= 0);
        if (remaining)
            QCOMPARE(remaining->count(), left);
        else
            QCOMPARE(sleepTimerSubtitle(remaining), QString());
    }

    // The panel's rows for a film and for a series, with nothing, the end of the item or a
    // length armed.
    void sleepRows_data()
    {
        QTest::addColumn<bool>("series");
        QTest::addColumn<int>("armed");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("film, none armed") << false << -1
                                          << QStringList{u"End of this film"_qs, u"15 minutes"_qs, u"30 minutes"_qs,
                                                         u"45 minutes"_qs, u"60 minutes"_qs};
        QTest::newRow("series, none armed") << true << -1
                                            << QStringList{u"End of this episode"_qs, u"15 minutes"_qs, u"30 minutes"_qs,
                                                           u"45 minutes"_qs, u"60 minutes"_qs};
        QTest::newRow("film, end armed") << false << int(SleepTimerChoice::endOfItem)
                                         << QStringList{u"End of this film*"_qs, u"15 minutes"_qs, u"30 minutes"_qs,
                                                        u"45 minutes"_qs, u"60 minutes"_qs, u"Off"_qs};
        QTest::newRow("series, 45 armed") << true << int(SleepTimerChoice::minutes45)
                                          << QStringList{u"End of this episode"_qs, u"15 minutes"_qs, u"30 minutes"_qs,
                                                         u"45 minutes*"_qs, u"60 minutes"_qs, u"Off"_qs};
    }
    void sleepRows()
    {
        QFETCH(bool, series);
        QFETCH(int, armed);
        QFETCH(QStringList, rows);
        std::optional<ArmedSleepTimer> record;
        if (armed >= 0)
            record = ArmedSleepTimer{SleepTimerChoice(armed), std::nullopt};
        QCOMPARE(rowTexts(sleepTimerRows(record, series)), rows);
    }

    void pipTexts_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<bool>("series");
        QTest::addColumn<qint64>("season");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::newRow("film") << QString() << false << qint64(-1) << 0 << QString();
        QTest::newRow("series") << QString() << true << qint64(2) << 4 << u"S02E05"_qs;
        QTest::newRow("long series") << QString() << true << qint64(12) << 109 << u"S12E110"_qs;
        QTest::newRow("unnumbered season") << QString() << true << qint64(-1) << 0 << u"E01"_qs;
        QTest::newRow("downloaded run") << u"S01E03"_qs << false << qint64(-1) << 0 << u"S01E03"_qs;
    }
    void pipTexts()
    {
        QFETCH(QString, local);
        QFETCH(bool, series);
        QFETCH(qint64, season);
        QFETCH(int, index);
        QFETCH(QString, title);
        QCOMPARE(pipTitleFor(local.isNull() ? std::nullopt : std::optional(local), series,
                             season < 0 ? std::nullopt : std::optional(season), index),
                 title);
    }

    void pipSizesAndSpeakers_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("icon");
        QTest::newRow("0") << 0.0 << u"muted"_qs;
        QTest::newRow("0.9") << 0.9 << u"muted"_qs;
        QTest::newRow("1") << 1.0 << u"quiet"_qs;
        QTest::newRow("44") << 44.0 << u"quiet"_qs;
        QTest::newRow("45") << 45.0 << u"loud"_qs;
        QTest::newRow("100") << 100.0 << u"loud"_qs;
    }
    void pipSizesAndSpeakers()
    {
        QFETCH(double, volume);
        QFETCH(QString, icon);
        QCOMPARE(pipVolumeIconFor(volume), icon);
        QVERIFY(!pipWindowIsLarge(399, 240));
        QVERIFY(!pipWindowIsLarge(400, 239));
        QVERIFY(pipWindowIsLarge(400, 240));
    }

    // Without a player (or a duration) a scrub release seeks nothing and lets the thumb go.
    void aScrubWithoutADurationSeeksNothing()
    {
        PipControlsState state;
        QSignalSpy seeked(&state, &PipControlsState::seeked);
        state.scrubChange(0.4);
        QVERIFY(state.dragging());
        QCOMPARE(state.dragFraction(), 0.4);
        state.scrubEnd(0.4);
        QVERIFY(!state.dragging());
        state.seekBy(10);
        QCOMPARE(seeked.count(), 0);
    }

    // ---- the running player ----

    void initTestCase()
    {
        startStandIn();
        readFilm();
        PlayerServices::replace(PlayerServices{streams.get(), scheduler.get(), &rig->continueWatching, &appStates,
                                               &MacWindow::instance(), &pip, nullptr, &rig->auth, scheduler.get()});
        // The window's mode reaches this channel as it reaches the process-wide one.
        connect(&MacWindow::instance(), &MacWindow::pipChanged, &pip,
                [this] { pip.receive(QStringLiteral("mode"), MacWindow::instance().inPip()); });
    }
    void cleanupTestCase() { PlayerServices::replace(std::nullopt); }

    void init()
    {
        service->reset();
        QCoro::waitFor(rig->continueWatching.clearLocal());
        QVERIFY(rig->signIn(kAda));
        service->control("POST", QStringLiteral("/__control/stream/settings"),
                         Json{{"media", "blocks_360s.mp4"}, {"nowMs", rig->clock.nowMs()}, {"lifetimeMs", 3'600'000}});
        QVERIFY(scene.load(1280, 800));
        MacWindow::instance().attach(scene.window);
    }
    void cleanup()
    {
        MacWindow::instance().setCommandTap(nullptr);
        MacWindow::instance().exitPip();
        if (watched && !watched->done && controller())
            controller()->closePlayer();
        if (watched)
            QTRY_VERIFY_WITH_TIMEOUT(watched->done, 10000);
        watched.reset();
        MacWindow::instance().attach(nullptr);
        scene.unload();
    }

    // Armed from the controls' moon button with the mouse: the panel shows the time left when it
    // opens, the armed row and "Off"; the timer pauses when the test clock reaches it.
    void aSleepTimerFromTheControls_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 800;
    }
    void aSleepTimerFromTheControls()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width));
        openPlaying();
        clickControl("playerSleep");
        QQuickItem *panel = settledPanel();
        QVERIFY(panel);
        QCOMPARE(panel->property("subtitle").toString(), QString());
        QVERIFY(!scene.find(QStringLiteral("sleepRow_Off")));
        QQuickItem *thirty = scene.find(QStringLiteral("sleepRow_30 minutes"));
        QVERIFY(thirty);
        scene.frame(QStringLiteral("extras_sleep_panel_empty_%1").arg(width));
        scene.click(thirty);
        QTRY_VERIFY(!scene.find(QStringLiteral("sleepTimerPanel")));
        QVERIFY(controller()->sleepArmed());
        QCOMPARE(controller()->armedSleep()->choice, SleepTimerChoice::minutes30);

        scheduler->advance(60'000);
        clickControl("playerSleep");
        QVERIFY((panel = settledPanel()));
        QCOMPARE(panel->property("subtitle").toString(), u"29m LEFT"_qs);
        QVERIFY(scene.find(QStringLiteral("sleepRow_30 minutes"))->property("selected").toBool());
        QQuickItem *off = scene.find(QStringLiteral("sleepRow_Off"));
        QVERIFY(off && off->isVisible());
        QVERIFY(!off->property("selected").toBool());
        scene.frame(QStringLiteral("extras_sleep_panel_armed_%1").arg(width));
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!scene.find(QStringLiteral("sleepTimerPanel")));
        QVERIFY(controller()->sleepArmed()); // dismissed: unchanged

        scheduler->advance(29 * 60'000 - 1);
        QVERIFY(player()->playing());
        scheduler->advance(1);
        QTRY_VERIFY_WITH_TIMEOUT(!player()->playing(), 5000);
        QVERIFY(!controller()->sleepArmed());
        QTRY_COMPARE(snackText("snackTitle"), QStringLiteral("Sleep timer"));
        QCOMPARE(snackText("snackDetail"), QStringLiteral("Paused. Press play to carry on."));
        QVERIFY(controller()); // the player stays
        scene.frame(QStringLiteral("extras_sleep_fired_%1").arg(width));
    }

    // "Off" disarms: the timer never fires.
    void offDisarms()
    {
        openPlaying();
        controller()->armSleep(int(SleepTimerChoice::minutes15));
        clickControl("playerSleep");
        QVERIFY(settledPanel());
        QQuickItem *off = scene.find(QStringLiteral("sleepRow_Off"));
        QVERIFY(off);
        scene.click(off);
        QTRY_VERIFY(!scene.find(QStringLiteral("sleepTimerPanel")));
        QVERIFY(!controller()->sleepArmed());
        scheduler->advance(16 * 60'000);
        QVERIFY(player()->playing());
    }

    // Picture in picture from the controls: over the window the controls show; the grips and the
    // drag area ask the window for a resize from their edge or a move; the volume slider sets the
    // engine's volume; "Back 10 seconds" at 6 s goes to 0; a scrub seeks on release; in a small
    // window the layout still holds; "Back to full size" brings the controls back.
    void pictureInPicture()
    {
        openPlaying();
        QList<std::pair<QString, QVariant>> sent;
        MacWindow::instance().setCommandTap(
            [&sent](const QString &method, const QVariant &argument) { sent.append({method, argument}); });
        clickControl("playerPip");
        QTRY_VERIFY(controller()->inPip());
        QTRY_COMPARE(scene.window->size(), QSize(480, 270));
        QQuickItem *controls = nullptr;
        QTRY_VERIFY((controls = scene.find(QStringLiteral("playerPipControls"))));
        QVERIFY(!scene.find(QStringLiteral("playerControls")));
        QTRY_COMPARE(controls->size(), QSizeF(480, 270));
        hoverPip();
        QVERIFY(!scene.find(QStringLiteral("pipTitle"))->isVisible()); // a film has none
        QVERIFY(!scene.find(QStringLiteral("pipPrevEpisode"))->isVisible());
        QVERIFY(!scene.find(QStringLiteral("pipNextEpisode"))->isVisible());
        QCOMPARE(scene.find(QStringLiteral("pipPlayPause"))->property("label").toString(), u"Pause"_qs);

        // The grips: each with its cursor, each asking for a resize from its own edge.
        const QList<std::pair<QString, Qt::CursorShape>> grips{
            {u"left"_qs, Qt::SizeHorCursor},       {u"right"_qs, Qt::SizeHorCursor},
            {u"top"_qs, Qt::SizeVerCursor},        {u"bottom"_qs, Qt::SizeVerCursor},
            {u"topLeft"_qs, Qt::SizeFDiagCursor},  {u"topRight"_qs, Qt::SizeBDiagCursor},
            {u"bottomLeft"_qs, Qt::SizeBDiagCursor}, {u"bottomRight"_qs, Qt::SizeFDiagCursor}};
        for (const auto &[edge, cursor] : grips) {
            QQuickItem *grip = scene.find(u"pipGrip_"_qs + edge);
            QVERIFY2(grip, qPrintable(edge));
            QCOMPARE(grip->cursor().shape(), cursor);
            sent.clear();
            // Along an edge grip away from the corners; a corner grip at its corner.
            const bool corner = edge.size() > 6;
            const QPointF at = corner ? QPointF(grip->width() / 2, grip->height() / 2)
                                      : QPointF(grip->width() > 6 ? grip->width() / 2 : 3,
                                                grip->height() > 6 ? grip->height() / 2 : 3);
            dragFrom(grip, at);
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sent.first().first, u"dragResize"_qs);
            QCOMPARE(sent.first().second.toString(), edge);
        }
        // A drag where the controls draw nothing moves the window.
        sent.clear();
        hoverPip();
        dragFrom(controls, QPointF(240, 90));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first, u"dragMove"_qs);
        QCOMPARE(sent.first().second, QVariant());
        // The volume: a click at 44 % of the slider (the slider's press, not the window's).
        sent.clear();
        hoverPip();
        QQuickItem *volume = scene.find(QStringLiteral("pipVolume"));
        QVERIFY(volume);
        auto *state = controls->findChild<PipControlsState *>();
        QVERIFY(state);
        QCOMPARE(state->volume(), 100.0);
        const QPoint at44 = volume->mapToScene(QPointF(volume->width() * 0.44, volume->height() / 2)).toPoint();
        QTest::mouseClick(scene.window, Qt::LeftButton, Qt::NoModifier, at44);
        QCOMPARE(state->volume(), 44.0);
        QCOMPARE(scene.find(QStringLiteral("pipVolumeIcon"))->property("kind").toString(), u"quiet"_qs);
        QTRY_VERIFY2_WITH_TIMEOUT(std::abs(player()->volume() - 44) < 0.01, qPrintable(QString::number(player()->volume())),
                                  5000);
        QVERIFY(sent.isEmpty());

        // Back 10 seconds at 6 s: to the start, at once.
        controller()->togglePlayPause();
        QTRY_VERIFY_WITH_TIMEOUT(!player()->playing(), 5000);
        QTRY_COMPARE(scene.find(QStringLiteral("pipPlayPause"))->property("label").toString(), u"Play"_qs);
        QCoro::waitFor(player()->seek(6));
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(player()->position() - 6) < 0.2, 5000);
        QSignalSpy seeked(state, &PipControlsState::seeked);
        hoverPip();
        scene.click(scene.find(QStringLiteral("pipBack10")));
        QTRY_COMPARE(seeked.count(), 1);
        QCOMPARE(seeked.first().at(0).toDouble(), 0.0);
        QTRY_VERIFY_WITH_TIMEOUT(player()->position() < 0.2, 5000);
        // Forward 10 seconds from there.
        scene.click(scene.find(QStringLiteral("pipForward10")));
        QTRY_COMPARE(seeked.count(), 2);
        QCOMPARE(seeked.at(1).at(0).toDouble(), 10.0);
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(player()->position() - 10) < 0.3, 5000);

        // The scrubber: the left clock follows the thumb; the release seeks once.
        hoverPip();
        QQuickItem *scrubber = scene.find(QStringLiteral("pipScrubber"));
        const QPoint half = scrubber->mapToScene(QPointF(scrubber->width() / 2, scrubber->height() / 2)).toPoint();
        QTest::mousePress(scene.window, Qt::LeftButton, Qt::NoModifier, half);
        QTRY_VERIFY(state->dragging());
        QCOMPARE(seeked.count(), 2);
        const double expected = std::round(0.5 * std::floor(player()->duration() * 1000)) / 1000;
        QCOMPARE(scene.find(QStringLiteral("pipPosition"))->property("text").toString(), PipControlsState::clock(expected));
        scene.frame(QStringLiteral("extras_pip_large_scrub"));
        QTest::mouseRelease(scene.window, Qt::LeftButton, Qt::NoModifier, half);
        QTRY_COMPARE(seeked.count(), 3);
        QCOMPARE(seeked.at(2).at(0).toDouble(), expected);
        QTRY_VERIFY(!state->dragging());
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(player()->position() - expected) < 2.1, 10000);
        QVERIFY(sent.isEmpty());
        hoverPip();
        scene.frame(QStringLiteral("extras_pip_large"));

        // A small window: no episode buttons, the rest in place.
        scene.window->resize(320, 180);
        QTRY_COMPARE(controls->size(), QSizeF(320, 180));
        QVERIFY(!controls->property("large").toBool());
        hoverPip();
        for (const char *name : {"pipClose", "pipRestore", "pipBack10", "pipPlayPause", "pipForward10", "pipVolume",
                                 "pipScrubber"}) {
            QQuickItem *item = scene.find(QString::fromLatin1(name));
            QVERIFY2(item && item->isVisible(), name);
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QVERIFY2(QRectF(0, 0, 320, 180).contains(box), name);
        }
        scene.frame(QStringLiteral("extras_pip_small"));

        // Back to full size: the window's controls return.
        scene.click(scene.find(QStringLiteral("pipRestore")));
        QTRY_VERIFY(!controller()->inPip());
        QTRY_VERIFY(!scene.find(QStringLiteral("playerPipControls")));
        QTRY_VERIFY(scene.find(QStringLiteral("playerControls")));
    }

    // "Close player" leaves the small window and closes the player.
    void closeFromPictureInPicture()
    {
        openPlaying();
        controller()->enterPip();
        QTRY_VERIFY(controller()->inPip());
        QTRY_VERIFY(scene.find(QStringLiteral("pipClose")));
        hoverPip();
        scene.click(scene.find(QStringLiteral("pipClose")));
        QTRY_VERIFY_WITH_TIMEOUT(watched->done, 10000);
        QVERIFY(!MacWindow::instance().inPip());
    }
};

QUINTARO_SHELL_TEST_MAIN(TestPlayerExtras)

#include "test_player_extras.moc"
