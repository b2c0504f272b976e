/*
 * Drives MacWindow from both sides. Inbound messages go in through receive(), and the listeners,
 * the attached player's handler and the change signals show what came of them. Outbound calls go
 * to a real Quick window that the bridge is attached to, and the window's flags, size and
 * visibility are read back. Window changes arrive through the event loop, so those checks poll,
 * while the bridge's own bookkeeping is checked right after the call.
 */
#include "core/platform/mac_window.h"
#include "core/platform/support_channel.h"
#include "support/test_main.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include "quintaro_qml_import.h"

QUINTARO_IMPORT_QML_PLUGIN(Quintaro_PlatformPlugin)

#include <memory>

namespace {

// A window as the app's root would be, with a QML onClosing handler that may refuse.
struct RootWindow {
    // The engine owns the root window, so the raw pointer below is good only while this struct
    // lives. Tests declare it before the bridge, which is therefore destroyed first, with the
    // window still there.
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;

    RootWindow()
    {
        engine.loadData(R"(
            import QtQuick
            Window {
                width: 800; height: 600; minimumWidth: 360; minimumHeight: 480
                visible: true
                property bool refuseClose: false
                onClosing: (close) => { close.accepted = !refuseClose }
            })");
        // value(0) gives null for an empty list, so QML that failed to load shows up as a null
        // window and not as a crash here.
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    }
};

} // namespace

// The slots build a bridge of their own, so listeners and players do not carry over from one to
// the next. The exception is viewsReachTheInstances, which uses the process-wide bridge and has to
// detach its window at the end.
class TestMacWindow : public QObject
{
    Q_OBJECT

private slots:
    // Some tests close their only window. With Qt's default that would ask the application to quit
    // in the middle of the run.
    void initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }

    void willCloseListenersRunInOrderOnACopy()
    {
        MacWindow bridge(nullptr);
        QStringList ran;
        // Declared ahead of the lambda, which captures it by reference: the handle is known only
        // once the registration has returned, and the lambda reads it later, during receive().
        MacWindow::Handle second = 0;
        bridge.addWillCloseListener([&] { ran << "first"; });
        second = bridge.addWillCloseListener([&] {
            ran << "second";
            bridge.removeWillCloseListener(second); // removes itself mid-call
            bridge.addWillCloseListener([&] { ran << "added during the call"; });
        });
        const auto twice = [&] { ran << "twice"; };
        bridge.addWillCloseListener(twice);
        const auto twiceAgain = bridge.addWillCloseListener(twice);
        bridge.addWillCloseListener([&] { ran << "last"; });

        // The round runs over the listeners registered when it began. "second" removing itself
        // must not skip its neighbour, and the one it adds has to wait for the next round.
        bridge.receive("willClose");
        QCOMPARE(ran, QStringList({"first", "second", "twice", "twice", "last"}));

        ran.clear();
        bridge.removeWillCloseListener(twiceAgain); // only that registration goes
        bridge.receive("willClose");
        // "second" took itself out in the first round, one of the two "twice" registrations is
        // left, and the listener added during that round now runs, at the end because it was
        // registered last.
        QCOMPARE(ran, QStringList({"first", "twice", "last", "added during the call"}));
    }

    void listenerOfADeadOwnerIsAbsent()
    {
        MacWindow bridge(nullptr);
        int ran = 0;
        auto owner = std::make_unique<QObject>();
        bridge.addWillCloseListener([&] { ++ran; }, owner.get());
        bridge.addWillCloseListener([&] { ran += 10; });
        owner.reset();
        bridge.receive("willClose");
        // 10 and not 11: the listener tied to the destroyed owner was skipped, the one without an
        // owner still ran.
        QCOMPARE(ran, 10);
    }

    void aThrowingListenerDoesNotStopTheOthers()
    {
        MacWindow bridge(nullptr);
        bool after = false;
        bridge.addWillCloseListener([] { throw std::runtime_error("disk full"); });
        bridge.addWillCloseListener([&] { after = true; });
        // The exception has to be caught inside receive() for each listener. If it escaped, it
        // would end this test here and the second listener would never be reached.
        bridge.receive("willClose");
        QVERIFY(after);
    }

    void playerCommandsReachTheAttachedPlayerOnly()
    {
        MacWindow bridge(nullptr);
        QSignalSpy open(&bridge, &MacWindow::playerOpenChanged);
        QObject first, second;
        QStringList toFirst, toSecond;

        // Dropped, not kept for later: toFirst is still empty after a player has been attached.
        bridge.receive("player", QStringLiteral("playPause")); // nobody attached
        bridge.attachPlayer(&first, [&](const QString &c) { toFirst << c; });
        QVERIFY(bridge.playerOpen());
        // A second attach replaces the first with no closed state in between, which is why the
        // signal count below is still 1.
        bridge.attachPlayer(&second, [&](const QString &c) { toSecond << c; });
        bridge.receive("player", QStringLiteral("seekBack"));
        bridge.receive("player"); // no argument
        // A number is not converted to "42"; the command is dropped, and toSecond holds only
        // "seekBack".
        bridge.receive("player", 42); // not a text
        QCOMPARE(toFirst, QStringList());
        QCOMPARE(toSecond, QStringList({"seekBack"}));

        // Detaching names the player, so one that was already replaced cannot cut off its
        // successor when it goes away late.
        bridge.detachPlayer(&first); // not the attached one: nothing changes
        QVERIFY(bridge.playerOpen());
        QCOMPARE(open.count(), 1);
        bridge.receive("player", QStringLiteral("mute"));
        QCOMPARE(toSecond, QStringList({"seekBack", "mute"}));

        bridge.detachPlayer(&second);
        QVERIFY(!bridge.playerOpen());
        bridge.receive("player", QStringLiteral("close"));
        QCOMPARE(toSecond.size(), 2);
        bridge.receive("unknownMethod", QStringLiteral("close")); // ignored
    }

    void aDestroyedPlayerCountsAsDetached()
    {
        MacWindow bridge(nullptr);
        int commands = 0;
        auto player = std::make_unique<QObject>();
        bridge.attachPlayer(player.get(), [&](const QString &) { ++commands; });
        player.reset();
        QVERIFY(!bridge.playerOpen());
        bridge.receive("player", QStringLiteral("playPause"));
        QCOMPARE(commands, 0);
    }

    void fullscreenValue()
    {
        MacWindow bridge(nullptr);
        QSignalSpy changed(&bridge, &MacWindow::fullscreenChanged);
        bridge.receive("fullscreen", true);
        QVERIFY(bridge.fullscreen());
        // isFullscreen() answers from the window, fullscreen() from the last message received.
        // Asking the first must not overwrite the second.
        QVERIFY(!bridge.isFullscreen()); // no window: false, and the value stays
        QVERIFY(bridge.fullscreen());
        bridge.receive("fullscreen"); // none counts as false
        QVERIFY(!bridge.fullscreen());
        // Two changes: false to true with the first message, true to false with the one that had
        // no argument.
        QCOMPARE(changed.count(), 2);
        // Without a window every outbound call is a silent no-op.
        bridge.setFullscreen(true);
        bridge.enterPip();
        bridge.dragMove();
        bridge.dragResize("topLeft");
        bridge.activate();
        QVERIFY(!bridge.inPip());
    }

    void fullscreenFollowsTheWindow()
    {
        RootWindow root;
        QVERIFY(root.window);
        QVERIFY(QTest::qWaitForWindowExposed(root.window));
        MacWindow bridge(nullptr);
        bridge.attach(root.window);
        QVERIFY(!bridge.isFullscreen());

        bridge.setFullscreen(true);
        // The window system applies the state later, so the value is polled. It has to come back
        // from the window, as no message is fed in by hand here.
        QTRY_VERIFY(bridge.fullscreen());
        QCOMPARE(root.window->visibility(), QWindow::FullScreen);
        QVERIFY(bridge.isFullscreen());
        bridge.setFullscreen(false);
        QTRY_VERIFY(!bridge.fullscreen());
        QCOMPARE(root.window->visibility(), QWindow::Windowed);
    }

    void pictureInPictureAndBack()
    {
        RootWindow root;
        QVERIFY(QTest::qWaitForWindowExposed(root.window));
        MacWindow bridge(nullptr);
        bridge.attach(root.window);
        // Taken while the window is still in its normal state, since the way back from
        // picture-in-picture is measured against this and not against full screen.
        const QRect before = root.window->geometry();
        const Qt::WindowFlags flagsBefore = root.window->flags();

        bridge.setFullscreen(true);
        QTRY_VERIFY(bridge.fullscreen());
        bridge.enterPip();
        QVERIFY(bridge.inPip());
        // inPip() is true as soon as enterPip() returns, but leaving full screen takes a turn of
        // the event loop.
        QTRY_VERIFY(!bridge.fullscreen());
        QVERIFY(root.window->flags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(root.window->flags().testFlag(Qt::WindowStaysOnTopHint));
        // 270 is less than the minimum height of 480 set in the QML, so this size can be reached
        // only if the minimum is lowered for the time being. The check for 360 by 480 further down
        // makes sure it is put back.
        QTRY_COMPARE(root.window->size(), QSize(480, 270)); // below the window's own minimum
        const QRect area = root.window->screen()->availableGeometry();
        QVERIFY(area.contains(root.window->geometry()));

        bridge.setFullscreen(true); // full screen leaves picture-in-picture first
        QVERIFY(!bridge.inPip());
        QTRY_VERIFY(bridge.fullscreen());
        // No wait between these three calls: the window may still be on its way out of full screen
        // when picture-in-picture is entered and left again.
        bridge.setFullscreen(false);
        bridge.enterPip();
        bridge.exitPip();
        QVERIFY(!bridge.inPip());
        QCOMPARE(root.window->flags(), flagsBefore);
        QCOMPARE(root.window->minimumSize(), QSize(360, 480));
        QTRY_COMPARE(root.window->size(), before.size());
    }

    void closingAnnouncesOncePerClose()
    {
        RootWindow root;
        QVERIFY(QTest::qWaitForWindowExposed(root.window));
        MacWindow bridge(nullptr);
        bridge.attach(root.window);
        int announced = 0;
        bridge.addWillCloseListener([&] { ++announced; });

        root.window->setProperty("refuseClose", true);
        // The QML handler sets accepted to false during this call, so the announcement has to
        // depend on the handler's verdict and not on the close request alone.
        root.window->close(); // refused by the window's own handler: nothing closes
        QCOMPARE(announced, 0);
        QVERIFY(root.window->isVisible());

        root.window->setProperty("refuseClose", false);
        root.window->close();
        QCOMPARE(announced, 1);
        QVERIFY(!root.window->isVisible());

        root.window->show(); // a window shown again announces its next close
        QVERIFY(QTest::qWaitForWindowExposed(root.window));
        root.window->close();
        QCOMPARE(announced, 2);
    }

    // Views reach the process-wide bridge and support channel as singletons.
    void viewsReachTheInstances()
    {
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.load(QUrl::fromLocalFile(QFINDTESTDATA("platform_singletons.qml")));
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);
        MacWindow::instance().attach(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The same object, not an equal one: the QML singleton must be the C++ instance, or views
        // would watch a bridge that nothing is attached to.
        QCOMPARE(window->property("bridge").value<QObject *>(), &MacWindow::instance());
        QVERIFY(!window->property("fullscreen").toBool());
        MacWindow::instance().setFullscreen(true);
        QTRY_VERIFY(window->property("fullscreen").toBool());
        QVERIFY(window->property("offered").toBool());
        QVERIFY(QMetaObject::invokeMethod(window, "resizeFromLeft"));
        // The bridge outlives this function and the engine deletes the window on the way out, so
        // the window is let go first.
        MacWindow::instance().attach(nullptr);
    }

    void mediaKeysAreThePlayersAccelerators()
    {
        RootWindow root;
        QVERIFY(QTest::qWaitForWindowExposed(root.window));
        MacWindow bridge(nullptr);
        bridge.attach(root.window);
        QStringList commands;
        QObject player;

        // QTest has no text for media keys; the events go to the window as the platform sends them.
        const auto press = [&](int key) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
            // sendEvent delivers before it returns, so the event can live on the stack and its
            // accepted flag can be read straight away.
            QCoreApplication::sendEvent(root.window, &event);
            return event.isAccepted();
        };
        press(Qt::Key_MediaTogglePlayPause); // no player: nothing to command
        bridge.attachPlayer(&player, [&](const QString &c) { commands << c; });
        for (int key : {Qt::Key_MediaTogglePlayPause, Qt::Key_MediaPlay, Qt::Key_VolumeUp, Qt::Key_VolumeDown,
                        Qt::Key_VolumeMute, Qt::Key_A})
            press(key);
        // Six keys give five commands: toggle and play both become "playPause", and the letter A
        // is left alone. The press made before the player was attached does not appear either.
        QCOMPARE(commands, QStringList({"playPause", "playPause", "volumeUp", "volumeDown", "mute"}));
    }
};

QUINTARO_TEST_MAIN(TestMacWindow)
#include "test_mac_window.moc"
