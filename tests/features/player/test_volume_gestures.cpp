// The volume and hold rules of the on-screen controls on a test clock: wheel distance into
// steps, mute and its memory, the level column and the level flash timers, keys through the link,
// the wheel and touch drags as the controls gate them, and the press-and-hold recognizer. The
// machine's volume is out of reach here (no sound server for tests), which is what the controls
// must cope with.

#include "core/telemetry/scheduler.h"
#include "features/player/desktop_controls_link.h"
#include "features/player/hold_to_speed.h"
#include "features/player/player_controls.h"
#include "features/player/volume_control.h"

#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A film that plays, so the controls hide on their timer.
class PlayingFilm final : public ControlsPlayback
{
public:
    double position() const override { return 10; }
    double duration() const override { return 100; }
    bool playing() const override { return true; }
    // Reports success without moving anything; the position stays at 10.
    QCoro::Task<bool> seekSafely(double) override { co_return true; }
};

// The order of the members matters: the scheduler is built on the clock, and the state is declared
// last so that it is destroyed first, while the scheduler, film and link it was given still exist.
struct GestureRig {
    TestClock clock;
    ManualScheduler scheduler{clock};
    PlayingFilm film;
    DesktopControlsLink link;
    // Held by pointer so that a test can destroy the controls alone and then look at what is left
    // in the scheduler.
    std::unique_ptr<PlayerControlsState> state = std::make_unique<PlayerControlsState>();

    // The scheduler, playback and link are all set before start(), so the controls run on the test
    // clock from their first timer.
    GestureRig()
    {
        state->setScheduler(&scheduler);
        state->setPlayback(&film);
        state->setLink(&link);
        state->start();
    }
    // The volume belongs to the state, so this must not be called once the state has been reset.
    ControlsVolume &volume() const { return *state->volume(); }
    void advance(qint64 ms)
    {
        scheduler.advance(ms);
        // Timers fire inside the scheduler's advance; this then delivers whatever they queued on
        // the event loop, before the test checks the result.
        QCoreApplication::processEvents();
    }
};

// An absolute tolerance, because many expected levels are exactly 0, where a relative comparison
// is of no use, and sums of steps such as 0.05 are not exact in binary.
bool gestureNear(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

} // namespace

// The tests go from the inside out: first the wheel arithmetic alone, then the volume and its
// timers through a GestureRig, then the gates of the controls, and last the hold recognizer, first
// by itself and then wired to the controls. Every test builds its own rig or recognizer, so no
// level, carry or timer passes from one to the next.
class TestVolumeGestures : public QObject
{
    Q_OBJECT

private slots:
    // ---- wheel ----

    void scrollSteps_data()
    {
        // A positive delta turns the volume down. A single delta of 30 or more is a notch and
        // gives one step whatever its size; smaller ones add up until they reach 50.
        QTest::addColumn<QList<double>>("deltas");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<double>("carry");
        QTest::newRow("a notch down") << QList<double>{120} << QList<int>{-1} << 0.0;
        QTest::newRow("a notch up") << QList<double>{-120} << QList<int>{1} << 0.0;
        QTest::newRow("30 is a notch") << QList<double>{30} << QList<int>{-1} << 0.0;
        QTest::newRow("29 is not") << QList<double>{29} << QList<int>{0} << 29.0;
        QTest::newRow("five of 10 down") << QList<double>{10, 10, 10, 10, 10} << QList<int>{0, 0, 0, 0, -1} << 0.0;
        // Turning round drops the 40 already gathered, so the carry is -10 and not 30.
        QTest::newRow("40 in small ones, then 10 up") << QList<double>{10, 10, 10, 10, -10}
                                                       << QList<int>{0, 0, 0, 0, 0} << -10.0;
        QTest::newRow("40 at once, then 10 up") << QList<double>{40, -10} << QList<int>{-1, 0} << -10.0;
        // Without the drop, the 20 from before would be left over after the notch and bring the
        // next step too early.
        QTest::newRow("a notch drops what was carried") << QList<double>{20, 40} << QList<int>{0, -1} << 0.0;
        QTest::newRow("nothing keeps the carry") << QList<double>{20, 0} << QList<int>{0, 0} << 20.0;
        // The second -25 completes 50 and steps; the third starts a new sum.
        QTest::newRow("up in small ones") << QList<double>{-25, -25, -25} << QList<int>{0, 1, 0} << -25.0;
        // The surplus over 50 is kept: seven deltas make 56, which steps and leaves 6; six more
        // make 54, which steps and leaves 4; the last two bring the carry to 20. Starting from
        // zero each time, the second step would come one delta later.
        QTest::newRow("a touchpad swipe of 120") << QList<double>(15, 8.0)
                                                 << QList<int>{0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, -1, 0, 0}
                                                 << 20.0;
    }
    void scrollSteps()
    {
        QFETCH(QList<double>, deltas);
        QFETCH(QList<int>, steps);
        QFETCH(double, carry);
        // One object takes all the deltas of a row, since the carry between calls is what is being
        // tested.
        ScrollVolumeSteps wheel;
        QList<int> got;
        for (double dy : deltas)
            got.append(wheel.add(dy));
        QCOMPARE(got, steps);
        QVERIFY2(gestureNear(wheel.carry(), carry), qPrintable(QString::number(wheel.carry())));
    }

    // The toolkit's deltas: pixels as they are, a notch of angle worth a full step, both turned.
    void wheelDistances_data()
    {
        QTest::addColumn<double>("pixel");
        QTest::addColumn<double>("angle");
        QTest::addColumn<int>("events");
        QTest::addColumn<int>("steps");
        QTest::newRow("a notch towards the viewer") << 0.0 << -120.0 << 1 << -1;
        QTest::newRow("a notch away") << 0.0 << 120.0 << 1 << 1;
        QTest::newRow("a big notch is still one") << 0.0 << 480.0 << 1 << 1;
        // With a notch of 120 worth the full 50, an eighth of it is worth 6.25: eight make exactly
        // 50, while the seven of the next row stop at 43.75.
        QTest::newRow("a fine wheel's eighths add up to a notch") << 0.0 << 15.0 << 8 << 1;
        QTest::newRow("seven eighths are not yet one") << 0.0 << 15.0 << 7 << 0;
        // Four times 10 pixels is 40, short of a step; had the angle counted, each event would
        // have been a notch of its own.
        QTest::newRow("touchpad pixels win over the angle") << 10.0 << 120.0 << 4 << 0;
        QTest::newRow("touchpad pixels, 50 of them") << -10.0 << -120.0 << 5 << -1;
    }
    void wheelDistances()
    {
        QFETCH(double, pixel);
        QFETCH(double, angle);
        QFETCH(int, events);
        QFETCH(int, steps);
        ScrollVolumeSteps wheel;
        int total = 0;
        for (int i = 0; i < events; ++i)
            total += wheel.add(wheelDistance(pixel, angle));
        QCOMPARE(total, steps);
    }

    // ---- mute ----

    void muteToggling_data()
    {
        // Each action has one expected volume, read right after it.
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QList<double>>("volumes");
        QTest::newRow("mute and back") << QStringList{"set 0.7", "mute", "mute"} << QList<double>{0.7, 0, 0.7};
        // No earlier level is remembered here, so unmuting falls back to 0.5.
        QTest::newRow("dragged to nothing, no mute before")
            << QStringList{"set 0", "mute"} << QList<double>{0, 0.5};
        // If 0.001 counted as audible, the last "mute" would silence it and remember 0.001;
        // instead it unmutes to the 0.8 remembered before.
        QTest::newRow("0.001 counts as silent")
            << QStringList{"set 0.8", "mute", "set 0.001", "mute"} << QList<double>{0.8, 0, 0.001, 0.8};
        // The step starts from the muted level of 0, not from the remembered 0.7, and the next
        // mute then remembers 0.05.
        QTest::newRow("a step up while muted, then mute keeps that")
            << QStringList{"set 0.7", "mute", "step 0.05", "mute", "mute"}
            << QList<double>{0.7, 0, 0.05, 0, 0.05};
        QTest::newRow("the memory is of the last mute")
            << QStringList{"set 0.3", "mute", "set 0.9", "mute", "mute"} << QList<double>{0.3, 0, 0.9, 0, 0.9};
        // 0.98 + 0.05 is held at 1 and 0.02 - 0.05 at 0; a further step down stays there.
        QTest::newRow("steps stop at the ends")
            << QStringList{"set 0.98", "step 0.05", "set 0.02", "step -0.05", "step -0.05"}
            << QList<double>{0.98, 1, 0.02, 0, 0};
        QTest::newRow("the column holds to 0..1") << QStringList{"set 1.4", "set -0.2"} << QList<double>{1, 0};
    }
    void muteToggling()
    {
        QFETCH(QStringList, actions);
        QFETCH(QList<double>, volumes);
        GestureRig r;
        QList<double> got;
        for (const QString &action : actions) {
            const QStringList parts = action.split(QLatin1Char(' '));
            if (parts[0] == QLatin1String("set"))
                r.volume().setFromColumn(parts[1].toDouble());
            else if (parts[0] == QLatin1String("step"))
                r.link.volumeBy(parts[1].toDouble()); // as the keys send it
            else
                r.link.toggleMute();
            got.append(r.volume().value());
        }
        // Checked before the loop, which uses the same index for both lists.
        QCOMPARE(got.size(), volumes.size());
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(gestureNear(got[i], volumes[i]), qPrintable(QStringLiteral("%1: %2").arg(i).arg(got[i])));
    }

    // The first read of the machine's volume fails here; without a player to carry the level the
    // controls keep 0.5, and a level set before the read answers is never overwritten by it.
    void withoutTheMachinesVolumeTheControlsStartAtHalf()
    {
        GestureRig r;
        QCOMPARE(r.volume().value(), 0.5);
        // A real wait, because the read answers on the event loop and not on the test clock;
        // advancing the scheduler would not give it time.
        QTest::qWait(50);
        QCOMPARE(r.volume().value(), 0.5);
        QVERIFY(!r.volume().levelsAwake()); // a read neither applies nor flashes
        QVERIFY(!r.volume().flashing());
    }

    // ---- the level column and the level flash ----

    void levelsAndFlashFollowTheLastChange()
    {
        GestureRig r;
        // From here two timers run side by side: the flash lasts 700 ms and the level column 1400
        // ms. The checks sit 1 ms before and exactly at each end.
        r.link.volumeBy(-0.05);
        QVERIFY(r.volume().levelsAwake());
        QVERIFY(r.volume().flashing());
        QVERIFY(gestureNear(r.volume().flashValue(), 0.45));
        r.advance(699);
        QVERIFY(r.volume().flashing());
        r.advance(1);
        QVERIFY(!r.volume().flashing());
        QVERIFY(r.volume().levelsAwake());
        // This is 1300 ms after the key step, 100 ms before the column would go to sleep.
        r.advance(600);
        r.volume().setFromColumn(0.2); // a change keeps the column up 1.4 s more, and wakes
        // Had the change not restarted the timer, the column would have gone after the first 100
        // ms of this wait.
        r.advance(1399);
        QVERIFY(r.volume().levelsAwake());
        r.advance(1);
        QVERIFY(!r.volume().levelsAwake());
        // Disposed: no timer is left behind.
        r.link.volumeBy(0.05);
        // The step just before has started new timers. One left in the scheduler would later call
        // into controls that no longer exist.
        r.state.reset();
        QCOMPARE(r.scheduler.pending(), 0);
    }

    // The level column wakes the controls; a key step does not (its screen wakes them itself).
    void theColumnWakesTheControls()
    {
        GestureRig r;
        // Long enough without input for the playing film's controls to hide, which both checks
        // below start from.
        r.advance(3200);
        QVERIFY(!r.state->shown());
        r.link.volumeBy(0.05);
        QVERIFY(!r.state->shown());
        r.volume().setFromColumn(0.3);
        QVERIFY(r.state->shown());
    }

    // ---- gates of the controls ----

    void wheelAndDragGates()
    {
        GestureRig r;
        // One notch towards the viewer is one step of 0.05 down, from the starting 0.5.
        r.state->wheel(0, -120);
        QVERIFY(gestureNear(r.volume().value(), 0.45));
        r.state->wheel(0, 120);
        QVERIFY(gestureNear(r.volume().value(), 0.5));
        r.state->lock();
        // The same notch lowered the volume a moment ago, so only the lock can be what stops it.
        r.state->wheel(0, -120);
        QVERIFY(gestureNear(r.volume().value(), 0.5));
        r.link.volumeBy(0.05); // keys and window commands still arrive while locked
        QVERIFY(gestureNear(r.volume().value(), 0.55));
        r.state->unlock();

        // A touch drag up over half the height on the right half: +0.25.
        r.state->notePointer(PlayerControlsState::Touch);
        // The arguments are the x position, the distance moved since the last call, the width and
        // the height. Two calls of 100 make 200 of 400 and take 0.55 to 0.8, so the full height is
        // worth 0.5.
        r.state->volumeDrag(800, -100, 1000, 400);
        r.state->volumeDrag(800, -100, 1000, 400);
        QVERIFY(gestureNear(r.volume().value(), 0.8));
        // A downward drag of 200 would have cost 0.25 on the right half.
        r.state->volumeDrag(300, 200, 1000, 400); // the left half has no drag
        QVERIFY(gestureNear(r.volume().value(), 0.8));
        // While a slider is held, the finger belongs to it, so the same touch must not change the
        // volume as well.
        r.state->setSliderPressed(true);
        r.state->volumeDrag(800, 200, 1000, 400);
        QVERIFY(gestureNear(r.volume().value(), 0.8));
        // The slider is let go before the pointer kind changes, so the last check depends on the
        // mouse alone.
        r.state->setSliderPressed(false);
        r.state->notePointer(PlayerControlsState::Mouse);
        r.state->volumeDrag(800, 200, 1000, 400); // a mouse drag changes nothing
        QVERIFY(gestureNear(r.volume().value(), 0.8));
    }

    // ---- hold for double speed ----

    void holdRecognizer_data()
    {
        // The events are small scripts: "down" takes a pointer id, buttons and a position, "move"
        // an id and a position, "up" and "cancel" an id, "wait" milliseconds, and "release"
        // nothing. "mark" writes itself into the recorded calls, which fixes when a callback came
        // and not just that it came.
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("tookRelease");
        // The typed parameters let each row write its lists as plain braces, which the stream
        // operator could not take.
        const auto row = [](const char *name, QStringList events, QStringList calls, bool took) {
            QTest::newRow(name) << events << calls << took;
        };
        // Nothing has started at 499 ms, so the first mark comes before "start"; the hold starts
        // at exactly 500 ms and ends only with the lift.
        row("held still 500 ms, then lifted", {"down 1 L 0 0", "wait 499", "mark", "wait 1", "mark", "up 1"},
            {"mark", "start", "mark", "end"}, true);
        // The wait after the lift goes past 500 ms, to show that lifting stopped the timer.
        row("lifted before 500 ms is a tap", {"down 1 L 0 0", "wait 499", "up 1", "wait 100"}, {}, false);
        row("18 px away is still held", {"down 1 L 0 0", "move 1 18 0", "wait 500", "up 1"}, {"start", "end"},
            true);
        // "end" comes before the mark, so the move itself ends the hold and not the later lift,
        // which then is not counted as the hold's.
        row("19 px after engaging ends it", {"down 1 L 0 0", "wait 500", "move 1 0 19", "mark", "up 1"},
            {"start", "end", "mark"}, false);
        // One pixel more than the row before last allows, and waiting longer does not bring the
        // hold back.
        row("19 px before engaging, never", {"down 1 L 0 0", "move 1 19 0", "wait 1000", "up 1"}, {}, false);
        row("the right button never", {"down 1 R 0 0", "wait 1000", "up 1"}, {}, false);
        row("two buttons at once never", {"down 1 LR 0 0", "wait 1000", "up 1"}, {}, false);
        // Pointer 2 moves far beyond 18 px and lifts, yet the hold goes on until pointer 1 lifts.
        row("a second pointer is not looked at",
            {"down 1 L 0 0", "down 2 L 50 50", "wait 500", "move 2 200 200", "up 2", "mark", "up 1"},
            {"start", "mark", "end"}, true);
        row("cancelled", {"down 1 L 0 0", "wait 500", "cancel 1", "up 1"}, {"start", "end"}, false);
        // The hold ends at once and gives up its claim on the release, so the lift that follows is
        // free for the gesture that won.
        row("another gesture wins the pointer", {"down 1 L 0 0", "wait 500", "release", "mark", "up 1"},
            {"start", "end", "mark"}, false);
        row("won before engaging", {"down 1 L 0 0", "wait 200", "release", "wait 1000", "up 1"}, {}, false);
        // tookRelease() stays true after a hold's lift until the next press; otherwise the quick
        // tap of pointer 2 would be taken for the end of a hold.
        row("the next press forgets a taken release",
            {"down 1 L 0 0", "wait 500", "up 1", "down 2 L 0 0", "up 2"}, {"start", "end"}, false);
        row("a press the hold does not take forgets it too",
            {"down 1 L 0 0", "wait 500", "up 1", "down 2 R 0 0"}, {"start", "end"}, false);
        // The script stops with the hold engaged, so "end" is not in the list when it is compared.
        row("while engaged the release is already the hold's", {"down 1 L 0 0", "wait 500"}, {"start"}, true);
        row("a second hold after the first",
            {"down 1 L 0 0", "wait 500", "up 1", "down 3 L 9 9", "wait 500", "up 3"},
            {"start", "end", "start", "end"}, true);
    }
    void holdRecognizer()
    {
        QFETCH(QStringList, events);
        QFETCH(QStringList, calls);
        QFETCH(bool, tookRelease);
        TestClock clock;
        ManualScheduler scheduler(clock);
        QObject context;
        // The list has to outlive the recognizer, because a hold still engaged at the end of a
        // script ends with the recognizer and its callback writes here once more. Declared first,
        // it is destroyed after it.
        QStringList got;
        HoldRecognizer hold([&scheduler]() -> Scheduler & { return scheduler; }, &context,
                            [&got] { got << QStringLiteral("start"); }, [&got] { got << QStringLiteral("end"); });
        for (const QString &event : events) {
            const QStringList p = event.split(QLatin1Char(' '));
            if (p[0] == QLatin1String("down")) {
                Qt::MouseButtons buttons;
                if (p[2].contains(QLatin1Char('L')))
                    buttons |= Qt::LeftButton;
                if (p[2].contains(QLatin1Char('R')))
                    buttons |= Qt::RightButton;
                hold.down(p[1].toInt(), buttons, QPointF(p[3].toDouble(), p[4].toDouble()));
            } else if (p[0] == QLatin1String("move")) {
                hold.move(p[1].toInt(), QPointF(p[2].toDouble(), p[3].toDouble()));
            } else if (p[0] == QLatin1String("up")) {
                hold.up(p[1].toInt());
            } else if (p[0] == QLatin1String("cancel")) {
                hold.cancel(p[1].toInt());
            } else if (p[0] == QLatin1String("release")) {
                hold.release();
            } else if (p[0] == QLatin1String("wait")) {
                // Moves only the test clock, so waits of 500 ms and more cost no real time.
                scheduler.advance(p[1].toInt());
            } else {
                // Any word not handled above also lands here, so a misspelt event shows up as an
                // extra mark in the comparison.
                got << QStringLiteral("mark");
            }
        }
        QCOMPARE(got, calls);
        // Read after the whole script, so each row states only how the last press left it.
        QCOMPARE(hold.tookRelease(), tookRelease);
    }

    // An engaged hold ends with the recognizer, and the controls' hold with it; a disabled area
    // takes no new press but lets a hold under way run to its lift; locked controls take none.
    void theControlsHold()
    {
        GestureRig r;
        QSignalSpy speed(r.state.get(), &PlayerControlsState::holdSpeed);
        // On the heap, so that it can be destroyed in the middle of a hold, as happens when its
        // screen goes away.
        auto area = std::make_unique<HoldToSpeed>();
        area->setControls(r.state.get());
        area->press(1, Qt::LeftButton, 10, 10);
        r.advance(500);
        QVERIFY(r.state->holding());
        QVERIFY(area->tookRelease());
        area.reset();
        QVERIFY(!r.state->holding());
        // One signal for the start and one for the end, the last carrying false: the double speed
        // is not left on after the area is gone.
        QCOMPARE(speed.count(), 2);
        QCOMPARE(speed.last().at(0).toBool(), false);

        // A second area on the same controls; the spy keeps counting, so this hold takes the total
        // from 2 to 4.
        HoldToSpeed picture;
        picture.setControls(r.state.get());
        picture.press(1, Qt::LeftButton, 10, 10);
        r.advance(500);
        QVERIFY(r.state->holding());
        picture.setEnabled(false); // the controls came up over the picture
        QVERIFY(r.state->holding());
        picture.lift(1);
        QVERIFY(!r.state->holding());
        QVERIFY(picture.tookRelease());
        picture.press(2, Qt::LeftButton, 10, 10);
        // The disabled area starts no hold for this press, but the press still clears what the
        // last lift left behind.
        QVERIFY(!picture.tookRelease());
        r.advance(1000);
        QVERIFY(!r.state->holding());
        picture.lift(2);
        // Still 4: neither the refused press nor its lift has sent a signal.
        QCOMPARE(speed.count(), 4);

        // Enabled again first, so that only the lock can be what refuses the next press.
        picture.setEnabled(true);
        r.state->lock();
        picture.press(3, Qt::LeftButton, 10, 10);
        r.advance(1000);
        QVERIFY(!r.state->holding());
        picture.lift(3);
        QCOMPARE(speed.count(), 4);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestVolumeGestures)
#include "test_volume_gestures.moc"
