// The on-screen controls' rules on a test clock: the clock and rate texts, the key table and its
// help, showing, hiding and the lock, the transport's chained seek runs (also while the duration
// is not known yet), touch taps, slides and double taps, the scrubber, the fit flash, the link
// and the size gate of the drawn controls.

#include "support/view_rig.h"

#include "core/telemetry/scheduler.h"
#include "core/theme/motion.h"
#include "features/player/desktop_controls_link.h"
#include "features/player/player_controls.h"
#include "features/player/desktop_input.h"
#include "features/player/player_panels.h"
#include "features/player/volume_control.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTest>

namespace {

// A player as the controls read it: values set by the test, seeks recorded and, when asked,
// held until released.
class TestPlayback final : public ControlsPlayback
{
    Q_OBJECT

public:
    double at = 100;
    double length = 1000;
    bool isPlaying = true;
    bool hold = false;
    bool gone = false;
    QList<double> seeks;

    double position() const override { return at; }
    double duration() const override { return length; }
    bool playing() const override { return isPlaying; }
    QCoro::Task<bool> seekSafely(double target) override
    {
        seeks.append(target);
        if (hold)
            co_await qCoro(this, &TestPlayback::released);
        if (gone)
            co_return false;
        at = target;
        co_return true;
    }
    void setPlaying(bool on)
    {
        isPlaying = on;
        emit playingChanged();
    }
    void setDuration(double d)
    {
        length = d;
        emit durationChanged();
    }

signals:
    void released();
};

struct Rig {
    TestClock clock;
    ManualScheduler scheduler{clock};
    TestPlayback playback;
    DesktopControlsLink link;
    std::unique_ptr<PlayerControlsState> state = std::make_unique<PlayerControlsState>();
    std::unique_ptr<QSignalSpy> seeked;
    std::unique_ptr<QSignalSpy> chrome;

    Rig()
    {
        state->setScheduler(&scheduler);
        state->setPlayback(&playback);
        state->setLink(&link);
        state->setFitLabel(QStringLiteral("Best fit"));
        seeked = std::make_unique<QSignalSpy>(state.get(), &PlayerControlsState::seeked);
        chrome = std::make_unique<QSignalSpy>(state.get(), &PlayerControlsState::chromeChanged);
        state->start();
    }
    void advance(qint64 ms)
    {
        scheduler.advance(ms);
        QCoreApplication::processEvents();
    }
    QList<double> seekedTargets() const
    {
        QList<double> out;
        for (const QList<QVariant> &args : *seeked)
            out.append(args.at(0).toDouble());
        return out;
    }
};

QString describeIntent(const PlayerIntent &intent)
{
    struct {
        QString operator()(PlayPauseIntent) const { return QStringLiteral("play/pause"); }
        QString operator()(SeekByIntent i) const { return QStringLiteral("seek %1").arg(i.seconds); }
        QString operator()(VolumeByIntent i) const { return QStringLiteral("volume %1").arg(i.delta); }
        QString operator()(MuteToggleIntent) const { return QStringLiteral("mute"); }
        QString operator()(FullscreenToggleIntent) const { return QStringLiteral("full screen"); }
        QString operator()(ExitFullscreenIntent) const { return QStringLiteral("leave full screen"); }
        QString operator()(ClosePlayerIntent) const { return QStringLiteral("close"); }
        QString operator()(SeekToFractionIntent i) const { return QStringLiteral("fraction %1").arg(i.fraction); }
        QString operator()(CycleSubtitleIntent) const { return QStringLiteral("subtitle"); }
        QString operator()(CycleAudioIntent) const { return QStringLiteral("audio"); }
        QString operator()(ShortcutsHelpIntent) const { return QStringLiteral("help"); }
    } name;
    return std::visit(name, intent);
}

} // namespace

class TestPlayerControls : public QObject
{
    Q_OBJECT

private slots:
    // ---- texts ----

    void clockText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("59:59.9") << 3599.9 << QStringLiteral("59:59");
        QTest::newRow("one hour") << 3600.0 << QStringLiteral("1:00:00");
        QTest::newRow("7 s") << 7.0 << QStringLiteral("0:07");
        QTest::newRow("1:02:03") << 3723.0 << QStringLiteral("1:02:03");
        QTest::newRow("12:34") << 754.0 << QStringLiteral("12:34");
        QTest::newRow("none") << 0.0 << QStringLiteral("0:00");
    }
    void clockText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatClock(seconds), text);
    }

    void signedDeltaText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("59.9 s") << 59.9 << QStringLiteral("+59s");
        QTest::newRow("60 s") << 60.0 << QStringLiteral("+1:00");
        QTest::newRow("-3 s") << -3.0 << QStringLiteral("-3s");
        QTest::newRow("none") << 0.0 << QStringLiteral("+0s");
        QTest::newRow("-65 s") << -65.0 << QStringLiteral("-1:05");
    }
    void signedDeltaText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(_signedDelta(seconds), text);
    }

    void rateText_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("normal");
        QTest::newRow("1.0") << 1.0 << QStringLiteral("1x") << true;
        QTest::newRow("1.005") << 1.005 << QStringLiteral("1x") << true;
        QTest::newRow("1.5") << 1.5 << QStringLiteral("1.5x") << false;
        QTest::newRow("1.25") << 1.25 << QStringLiteral("1.25x") << false;
        QTest::newRow("0.75") << 0.75 << QStringLiteral("0.75x") << false;
        QTest::newRow("2.0") << 2.0 << QStringLiteral("2x") << false;
    }
    void rateText()
    {
        QFETCH(double, rate);
        QFETCH(QString, text);
        QFETCH(bool, normal);
        QCOMPARE(_rateLabel(rate), text);
        QCOMPARE(_isNormalRate(rate), normal);
    }

    void chainedTargets_data()
    {
        QTest::addColumn<double>("pending"); // < 0: none
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("target");
        QTest::newRow("from the position") << -1.0 << 100.0 << 10.0 << 110.0;
        QTest::newRow("from the pending target") << 130.0 << 100.0 << -3.0 << 127.0;
        QTest::newRow("not below the start") << -1.0 << 4.0 << -10.0 << 0.0;
        QTest::newRow("not past the end") << -1.0 << 995.0 << 10.0 << 1000.0;
        QTest::newRow("a digit then Right") << 500.0 << 20.0 << 10.0 << 510.0;
    }
    void chainedTargets()
    {
        QFETCH(double, pending);
        QFETCH(double, position);
        QFETCH(double, step);
        QFETCH(double, target);
        const std::optional<double> p = pending < 0 ? std::nullopt : std::optional<double>(pending);
        QCOMPARE(chainedSeekTarget(p, position, step, 1000), target);
    }

    // ---- the key table and its help ----

    void keyTable_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<QString>("intent"); // empty: none
        const auto row = [](const char *name, int key, Qt::KeyboardModifiers m, const char *text, bool repeat,
                            const char *intent) {
            QTest::newRow(name) << key << int(m) << QString::fromUtf8(text) << repeat << QString::fromUtf8(intent);
        };
        row("Space", Qt::Key_Space, Qt::NoModifier, " ", false, "play/pause");
        row("K", Qt::Key_K, Qt::NoModifier, "k", false, "play/pause");
        row("Space held", Qt::Key_Space, Qt::NoModifier, " ", true, "");
        row("Right", Qt::Key_Right, Qt::NoModifier, "", false, "seek 10");
        row("Right held", Qt::Key_Right, Qt::NoModifier, "", true, "seek 10");
        row("L", Qt::Key_L, Qt::NoModifier, "l", false, "seek 10");
        row("J held", Qt::Key_J, Qt::NoModifier, "j", true, "seek -10");
        row("Shift+Left", Qt::Key_Left, Qt::ShiftModifier, "", false, "seek -3");
        row("Ctrl+Right", Qt::Key_Right, Qt::ControlModifier, "", false, "seek 60");
        row("Right with Num Lock", Qt::Key_Right, Qt::KeypadModifier, "", false, "seek 10");
        row("Up held", Qt::Key_Up, Qt::NoModifier, "", true, "volume 0.05");
        row("Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, "", false, "volume -0.05");
        row("M", Qt::Key_M, Qt::NoModifier, "m", false, "mute");
        row("M held", Qt::Key_M, Qt::NoModifier, "m", true, "");
        row("F", Qt::Key_F, Qt::NoModifier, "f", false, "full screen");
        row("F held", Qt::Key_F, Qt::NoModifier, "f", true, "");
        row("Alt+Return", Qt::Key_Return, Qt::AltModifier, "", false, "full screen");
        row("Alt+Enter", Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, "", false, "full screen");
        row("Esc", Qt::Key_Escape, Qt::NoModifier, "", false, "leave full screen");
        row("Ctrl+W", Qt::Key_W, Qt::ControlModifier, "", false, "close");
        row("5", Qt::Key_5, Qt::NoModifier, "5", false, "fraction 0.5");
        row("0", Qt::Key_0, Qt::NoModifier, "0", false, "fraction 0");
        row("Home", Qt::Key_Home, Qt::NoModifier, "", false, "fraction 0");
        row("End", Qt::Key_End, Qt::NoModifier, "", false, "fraction 1");
        row("V", Qt::Key_V, Qt::NoModifier, "v", false, "subtitle");
        row("B", Qt::Key_B, Qt::NoModifier, "b", false, "audio");
        row("? typed with Shift", Qt::Key_Question, Qt::ShiftModifier, "?", false, "help");
        row("? from another key", Qt::Key_Slash, Qt::ShiftModifier, "?", false, "help");
        row("Ctrl+?", Qt::Key_Question, Qt::ControlModifier | Qt::ShiftModifier, "?", false, "");
        row("Shift+Up", Qt::Key_Up, Qt::ShiftModifier, "", false, "");
        row("Alt+Right", Qt::Key_Right, Qt::AltModifier, "", false, "");
        row("Ctrl+Shift+Right", Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, "", false, "");
        row("keypad 5", Qt::Key_5, Qt::KeypadModifier, "5", false, "");
        row("keypad 0", Qt::Key_0, Qt::KeypadModifier, "0", false, "");
        row("Shift+F", Qt::Key_F, Qt::ShiftModifier, "F", false, "");
        row("Ctrl+M", Qt::Key_M, Qt::ControlModifier, "", false, "");
    }
    void keyTable()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(bool, autoRepeat);
        QFETCH(QString, intent);
        const auto shortcut = playerShortcutFor(desktopPlayerShortcuts(), key, Qt::KeyboardModifiers(modifiers), text);
        // A held key acts again only on the rows that repeat.
        const bool acts = shortcut && (!autoRepeat || shortcut->repeats);
        QCOMPARE(acts ? describeIntent(shortcut->intent) : QString(), intent);
    }

    // Each intent reaches its own callback; leaving full screen is enabled only in full screen,
    // so that Esc out of it goes on to the window.
    void theActionMap()
    {
        QStringList calls;
        bool fullscreen = false;
        const auto note = [&calls](const char *what) { return [&calls, what] { calls << QString::fromLatin1(what); }; };
        const PlayerActions actions = desktopPlayerActions(
            [&fullscreen] { return fullscreen; }, note("close"), note("audio"), note("subtitle"), note("leave"),
            note("toggle"), note("mute"), note("play"),
            [&calls](int s) { calls << QStringLiteral("seek %1").arg(s); },
            [&calls](double f) { calls << QStringLiteral("fraction %1").arg(f); }, note("help"),
            [&calls](double d) { calls << QStringLiteral("volume %1").arg(d); });
        QVERIFY(!invokePlayerAction(actions, ExitFullscreenIntent{}));
        fullscreen = true;
        for (const PlayerIntent &intent :
             {PlayerIntent(ExitFullscreenIntent{}), PlayerIntent(PlayPauseIntent{}), PlayerIntent(SeekByIntent{-3}),
              PlayerIntent(VolumeByIntent{0.05}), PlayerIntent(MuteToggleIntent{}),
              PlayerIntent(FullscreenToggleIntent{}), PlayerIntent(ClosePlayerIntent{}),
              PlayerIntent(SeekToFractionIntent{0.3}), PlayerIntent(CycleSubtitleIntent{}),
              PlayerIntent(CycleAudioIntent{}), PlayerIntent(ShortcutsHelpIntent{})})
            QVERIFY(invokePlayerAction(actions, intent));
        QCOMPARE(calls, (QStringList{"leave", "play", "seek -3", "volume 0.05", "mute", "toggle", "close",
                                     "fraction 0.3", "subtitle", "audio", "help"}));
    }

    void helpRows()
    {
        QStringList lines;
        for (const ShortcutGroup &group : desktopShortcutHelp())
            for (const ShortcutRow &row : group.rows)
                lines << group.title + QLatin1Char('|') + row.keys + QLatin1Char('|') + row.action;
        const QStringList expected = QString::fromUtf8("Transport|Space  ·  K|Play / pause\n"
                                                       "Transport|←  →|Back / forward 10 s\n"
                                                       "Transport|J  ·  L|Back / forward 10 s\n"
                                                       "Transport|Shift + ←  →|Back / forward 3 s\n"
                                                       "Transport|Ctrl + ←  →|Back / forward 1 min\n"
                                                       "Transport|0 – 9|Jump to 0 % – 90 %\n"
                                                       "Transport|Home  ·  End|Start / end of film\n"
                                                       "Sound|↑  ↓|Volume up / down\n"
                                                       "Sound|Ctrl + ↑  ↓|Volume up / down\n"
                                                       "Sound|M|Mute\n"
                                                       "View|F  ·  Alt + Enter|Full screen\n"
                                                       "View|Esc|Leave full screen, then close\n"
                                                       "View|Ctrl + W|Close the film\n"
                                                       "Tracks|V|Next subtitle track\n"
                                                       "Tracks|B|Next audio track\n"
                                                       "Mouse|Double-click|Full screen\n"
                                                       "Mouse|Wheel|Volume\n"
                                                       "Mouse|Move|Show the controls")
                                          .split(QLatin1Char('\n'));
        QCOMPARE(lines, expected);
    }

    // ---- showing, hiding, the lock ----

    // Playing: gone 3200 ms after the last wake. Paused: held without end, and hidden 3200 ms
    // after play resumes. A hover at the same point does not wake; any move does.
    void theHideRule()
    {
        Rig r;
        QVERIFY(r.state->shown());
        r.advance(3199);
        QVERIFY(r.state->shown());
        r.advance(1);
        QVERIFY(!r.state->shown());
        QCOMPARE(r.chrome->count(), 2); // shown at the start, then hidden
        QCOMPARE(r.chrome->first().at(0).toBool(), true);
        QCOMPARE(r.chrome->last().at(0).toBool(), false);

        r.state->hover(10, 10);
        QVERIFY(r.state->shown());
        r.advance(2000);
        r.state->hover(10, 10); // the same point: no wake
        r.advance(1200);
        QVERIFY(!r.state->shown());
        r.state->hover(11, 10);
        QVERIFY(r.state->shown());

        r.playback.setPlaying(false);
        r.advance(60'000);
        QVERIFY(r.state->shown());
        r.advance(1000);
        r.playback.setPlaying(true);
        r.advance(3199);
        QVERIFY(r.state->shown());
        r.advance(1);
        QVERIFY(!r.state->shown());
    }

    // Locked and paused, the unlock button still goes; the lock is reported, hides the full
    // surface from the screen, and the link answers it until unlocked.
    void lockedHidesAnyway()
    {
        Rig r;
        r.playback.setPlaying(false);
        QVERIFY(!r.link.locked());
        r.state->lock();
        QVERIFY(r.state->locked());
        QVERIFY(r.link.locked());
        QCOMPARE(r.chrome->last().at(0).toBool(), false);
        r.advance(3200);
        QVERIFY(!r.state->shown());
        r.state->hover(5, 5);
        QVERIFY(r.state->shown());
        r.state->unlock();
        QVERIFY(!r.link.locked());
        QCOMPARE(r.chrome->last().at(0).toBool(), true);
        r.advance(10'000);
        QVERIFY(r.state->shown()); // paused and unlocked: held
    }

    // With touch a tap shows or hides (once no second tap came); with a mouse it does neither. Two
    // taps close in time and place are a double tap: a mouse's asks for full screen.
    void tapsByPointerKind()
    {
        Rig r;
        const int mouse = PlayerControlsState::Mouse, touch = PlayerControlsState::Touch;
        const qint64 wait = PlayerControlsState::kDoubleTapMs;
        r.state->pointerTap(10, 10, mouse, false, 1000);
        r.advance(wait);
        r.state->pointerTap(10, 10, mouse, true, 1000);
        r.advance(wait);
        QVERIFY(r.state->shown());
        r.state->pointerTap(10, 10, touch, true, 1000);
        QVERIFY(!r.state->desktopPointer());
        QVERIFY(r.state->shown());
        r.advance(wait);
        QVERIFY(!r.state->shown());
        r.state->pointerTap(10, 10, touch, false, 1000);
        r.advance(wait);
        QVERIFY(r.state->shown());

        QSignalSpy full(r.state.get(), &PlayerControlsState::toggleFullscreen);
        r.state->pointerTap(500, 300, mouse, true, 1000);
        r.advance(wait - 1);
        r.state->pointerTap(502, 301, mouse, true, 1000);
        QCOMPARE(full.count(), 1);
        // Far apart, or too slow: two taps.
        r.state->pointerTap(100, 300, mouse, true, 1000);
        r.state->pointerTap(600, 300, mouse, true, 1000);
        r.advance(wait);
        r.state->pointerTap(600, 300, mouse, true, 1000);
        QCOMPARE(full.count(), 1);
        r.advance(wait);
        // A touch double tap while shown is a transport press on its side; locked, none.
        r.state->pointerTap(900, 300, touch, true, 1000);
        r.state->pointerTap(900, 300, touch, true, 1000);
        QCOMPARE(r.state->flashRun(), 10);
        QVERIFY(r.state->shown());
        r.state->lock();
        r.state->pointerTap(100, 300, touch, false, 1000);
        r.state->pointerTap(100, 300, touch, false, 1000);
        QCOMPARE(r.state->flashRun(), 10);
        QCOMPARE(full.count(), 1);
    }

    // The link: a detach by a state that is not attached leaves the newer one in place; with
    // nothing attached every call does nothing and the lock reads false.
    void theLinkIsOwnerChecked()
    {
        Rig r;
        QVERIFY(r.link.attached());
        auto newer = std::make_unique<PlayerControlsState>();
        newer->setScheduler(&r.scheduler);
        newer->setPlayback(&r.playback);
        newer->setLink(&r.link);
        newer->start();
        newer->lock();
        r.state.reset(); // the older one goes after the newer attached
        QVERIFY(r.link.attached());
        QVERIFY(r.link.locked());
        const double volume = newer->volume()->value();
        r.link.volumeBy(0.05);
        QCOMPARE(newer->volume()->value(), volume + 0.05);
        r.link.toggleMute();
        QCOMPARE(newer->volume()->value(), 0.0);
        r.advance(3200);
        QVERIFY(!newer->shown());
        r.link.wake();
        QVERIFY(newer->shown());

        newer.reset();
        QVERIFY(!r.link.attached());
        QVERIFY(!r.link.locked());
        r.link.wake();
        r.link.volumeBy(0.05);
        r.link.toggleMute();
    }

    // Ending the controls during a hold gives the screen its rate back.
    void disposingEndsAHold()
    {
        Rig r;
        QSignalSpy hold(r.state.get(), &PlayerControlsState::holdSpeed);
        r.state->setHolding(true);
        QCOMPARE(hold.count(), 1);
        r.state.reset();
        QCOMPARE(hold.count(), 2);
        QCOMPARE(hold.last().at(0).toBool(), false);
        QVERIFY(!r.link.attached());
        QCOMPARE(r.scheduler.pending(), 0);
    }

    // ---- the transport's seek runs ----

    // Three presses 300 ms apart: one seek of +30 s, 480 ms after the last; the flash counts
    // +10, +20, +30 and clears 700 ms after the last press.
    void threePressesMakeOneSeek()
    {
        Rig r;
        r.state->seekFromButton(10);
        QCOMPARE(r.state->flashRun(), 10);
        r.advance(300);
        r.state->seekFromButton(10);
        QCOMPARE(r.state->flashRun(), 20);
        r.advance(300);
        r.state->seekFromButton(10);
        QCOMPARE(r.state->flashRun(), 30);
        r.advance(479);
        QVERIFY(r.playback.seeks.isEmpty());
        r.advance(1);
        QCOMPARE(r.playback.seeks, QList<double>{130});
        QCOMPARE(r.seekedTargets(), QList<double>{130});
        r.advance(219);
        QCOMPARE(r.state->flashRun(), 30);
        r.advance(1);
        QCOMPARE(r.state->flashRun(), 0);
        QVERIFY(!r.state->buttonTarget());
    }

    // A press 600 ms after the first adds to the flash; it builds on the first target while that
    // seek is still under way, and a commit that ends after a newer press keeps the newer target.
    void aCommitOverlappingANewerPress()
    {
        Rig r;
        r.playback.hold = true;
        r.state->seekFromButton(10);
        r.advance(480);
        QCOMPARE(r.playback.seeks, QList<double>{110});
        r.advance(120);
        r.state->seekFromButton(10);
        QCOMPARE(r.state->flashRun(), 20);
        QCOMPARE(*r.state->buttonTarget(), 120.0);
        emit r.playback.released(); // the first seek lands
        QCoreApplication::processEvents();
        QCOMPARE(*r.state->buttonTarget(), 120.0);
        r.playback.hold = false;
        r.advance(480);
        QCOMPARE(r.playback.seeks, (QList<double>{110, 120}));
        QTRY_COMPARE(r.seekedTargets(), (QList<double>{110, 120}));
        QVERIFY(!r.state->buttonTarget());
    }

    // Before the duration is known the presses wait: one seek of the whole run when it comes.
    void pressesBeforeTheDurationWait()
    {
        Rig r;
        r.playback.length = 0;
        r.state->seekFromButton(10);
        r.advance(300);
        r.state->seekFromButton(10);
        QCOMPARE(r.state->flashRun(), 20);
        QVERIFY(r.state->waitingForDuration());
        r.advance(2000); // the run outlives its 700 ms while it waits
        QCOMPARE(r.state->flashRun(), 20);
        QVERIFY(r.playback.seeks.isEmpty());
        r.playback.setDuration(1000);
        QCOMPARE(r.playback.seeks, QList<double>{120});
        QVERIFY(!r.state->waitingForDuration());
        r.advance(700);
        QCOMPARE(r.state->flashRun(), 0);
    }

    // ... and are dropped 8 s after the first waiting press, without a seek.
    void pressesWithoutADurationAreDropped()
    {
        Rig r;
        r.playback.length = 0;
        r.state->seekFromButton(-10);
        r.advance(5000);
        r.state->seekFromButton(-10); // no new guard
        QCOMPARE(r.state->flashRun(), -20);
        r.advance(2999);
        QCOMPARE(r.state->flashRun(), -20);
        r.advance(1);
        QCOMPARE(r.state->flashRun(), 0);
        QVERIFY(!r.state->waitingForDuration());
        r.playback.setDuration(1000);
        QVERIFY(r.playback.seeks.isEmpty());
    }

    // Touch double taps while hidden seek at once and build on the last target; a reversal
    // restarts the count; a transport press ends the tap run.
    void tapSeeks()
    {
        Rig r;
        r.advance(3200);
        QVERIFY(!r.state->shown());
        r.state->noteDoubleTap(900, PlayerControlsState::Touch);
        r.state->doubleTap(1000);
        QCOMPARE(r.playback.seeks, QList<double>{110});
        r.playback.at = 100; // the picture has not caught up yet
        r.state->noteDoubleTap(900, PlayerControlsState::Touch);
        r.state->doubleTap(1000);
        QCOMPARE(r.playback.seeks.last(), 120.0);
        QCOMPARE(r.state->flashRun(), 20);
        r.state->noteDoubleTap(100, PlayerControlsState::Touch);
        r.state->doubleTap(1000);
        QCOMPARE(r.playback.seeks.last(), 110.0);
        QCOMPARE(r.state->flashRun(), -10);
        QVERIFY(!r.state->shown());
        r.advance(700);
        QCOMPARE(r.state->flashRun(), 0);
        // Near the start a tap seek stops at 0.
        r.playback.at = 4;
        r.state->seekBy(-10);
        QCOMPARE(r.playback.seeks.last(), 0.0);
        // A mouse double click asks for full screen instead.
        QSignalSpy full(r.state.get(), &PlayerControlsState::toggleFullscreen);
        r.state->noteDoubleTap(100, PlayerControlsState::Mouse);
        r.state->doubleTap(1000);
        QCOMPARE(full.count(), 1);
    }

    // A quarter of the width moves the target by 30 s; a slide inside the 1 s dead zone shows
    // nothing and seeks nothing; a mouse slide does nothing.
    void touchSlides()
    {
        Rig r;
        r.state->slideStart(100, PlayerControlsState::Mouse);
        r.state->slideUpdate(600, 1000);
        QVERIFY(!r.state->sliding());
        r.state->slideEnd();

        r.state->slideStart(100, PlayerControlsState::Touch);
        r.state->slideUpdate(105, 1000); // 0.6 s
        QVERIFY(!r.state->sliding());
        r.state->slideEnd();
        QVERIFY(r.playback.seeks.isEmpty());

        r.state->slideStart(100, PlayerControlsState::Touch);
        r.state->slideUpdate(350, 1000);
        QVERIFY(r.state->sliding());
        QVERIFY(!r.state->chromeShown());
        QCOMPARE(r.state->pillTarget(), 130.0);
        r.advance(10'000);
        QVERIFY(r.state->shown()); // held while sliding
        r.state->slideEnd();
        QCOMPARE(r.playback.seeks, QList<double>{130});
        QTRY_VERIFY(!r.state->sliding());
        QCOMPARE(r.seekedTargets(), QList<double>{130});
    }

    // Releasing the scrubber at its end seeks to the duration in whole milliseconds; a drag
    // given up with the pointer down, or one without a duration, seeks nothing.
    void scrubbing()
    {
        Rig r;
        r.playback.length = 1000.0004;
        r.state->setSliderPressed(true);
        r.state->scrubChange(0.5);
        QVERIFY(r.state->scrubbing());
        QVERIFY(r.state->pillShown());
        QCOMPARE(r.state->pillTarget(), 500.0);
        r.advance(10'000);
        QVERIFY(r.state->shown()); // held while scrubbing
        r.state->scrubChange(1.0);
        r.state->setSliderPressed(false);
        r.state->scrubEnd(1.0);
        QCOMPARE(r.playback.seeks, QList<double>{1000.0});
        QVERIFY(!r.state->scrubbing());

        r.state->setSliderPressed(true);
        r.state->scrubChange(0.2);
        r.state->scrubEnd(0.2); // given up while down
        QVERIFY(!r.state->scrubbing());
        QCOMPARE(r.playback.seeks.size(), 1);

        r.playback.length = 0;
        r.state->setSliderPressed(true);
        r.state->scrubChange(0.3);
        QVERIFY(!r.state->pillShown());
        r.state->setSliderPressed(false);
        r.state->scrubEnd(0.3);
        QCOMPARE(r.playback.seeks.size(), 1);
        QVERIFY(!r.state->scrubbing());
    }

    // A seek that finds the player gone tells the screen nothing.
    void aGonePlayerEndsTheSeek()
    {
        Rig r;
        r.playback.gone = true;
        r.state->seekFromButton(10);
        r.advance(480);
        QCOMPARE(r.playback.seeks.size(), 1);
        QVERIFY(r.seeked->isEmpty());
    }

    // ---- the fit flash ----

    // Twice within 900 ms: the second label at once, kept 900 ms from the second change, then
    // faded; with animations off it goes without a fade.
    void theFitFlash()
    {
        Rig r;
        QCOMPARE(r.state->fitFlash(), QString()); // the first label is no change
        r.state->setFitLabel(QStringLiteral("Fit"));
        QCOMPARE(r.state->fitFlash(), QStringLiteral("Fit"));
        r.advance(500);
        r.state->setFitLabel(QStringLiteral("Fill"));
        QCOMPARE(r.state->fitFlash(), QStringLiteral("Fill"));
        r.advance(899);
        QVERIFY(!r.state->fitFading());
        r.advance(1);
        QVERIFY(r.state->fitFading());
        r.state->setFitLabel(QStringLiteral("Stretch")); // during the fade: back at full
        QVERIFY(!r.state->fitFading());
        QCOMPARE(r.state->fitFlash(), QStringLiteral("Stretch"));
        r.advance(900);
        r.state->fitFadeEnded();
        QCOMPARE(r.state->fitFlash(), QString());

        Motion::instance().setAnimationsOff(true);
        r.state->setFitLabel(QStringLiteral("Wide"));
        r.advance(900);
        QVERIFY(!r.state->fitFading());
        QCOMPARE(r.state->fitFlash(), QString());
        Motion::instance().setAnimationsOff(false);
    }

    // ---- the drawn controls ----

    // Below both 460 wide and 320 high nothing is drawn; reaching either bound shows the surface.
    void theSizeGate_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("459 x 319") << 459 << 319 << false;
        QTest::newRow("460 x 100") << 460 << 100 << true;
        QTest::newRow("100 x 320") << 100 << 320 << true;
    }
    void theSizeGate()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, drawn);
        ViewRig view({"Quintaro.Theme", "Quintaro.Player"});
        QVERIFY(view.load("PlayerControls { objectName: \"controls\"; width: " + QByteArray::number(width)
                              + "; height: " + QByteArray::number(height) + " }",
                          std::max(width, 100), std::max(height, 100)));
        QQuickItem *controls = view.find("controls");
        QVERIFY(controls);
        QCOMPARE(controls->property("gated").toBool(), !drawn);
        QQuickItem *chrome = view.find("playerChrome");
        QVERIFY(chrome);
        QCOMPARE(chrome->isVisible(), drawn);
    }
};

QUINTARO_VIEW_TEST_MAIN(TestPlayerControls)

#include "test_player_controls.moc"
