/*
 * Checks the watch over a program start: a report is filed when no frame appears in time, and
 * launch work is waited for only up to a limit. WatchRig puts the watchdog on a hand-driven
 * scheduler, so the limits of 10 s and 5 s pass through advance() and not by waiting. Coroutine
 * sleeps and window frames still run on the real event loop, which is why those tests also use
 * QTRY_VERIFY or qWait. The stage set along the way ends up in the text of the filed report.
 */
#include "telemetry_rig.h"

#include "core/telemetry/qoe_fault.h"
#include "core/telemetry/startup_watchdog.h"
#include "support/log_capture.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

struct WatchdogFiling {
    QString error;
    QString context;
};

// A watchdog on test time that files into a list and counts spool writes.
struct WatchRig {
    // The order of the members matters: the scheduler is built on the clock, the reporter on the
    // clock and the list, and the watchdog gets pointers to scheduler and reporter. Being last,
    // the watchdog is destroyed first. The lambdas hold this, so a rig has to stay where it was
    // made.
    TestClock clock;
    ManualScheduler scheduler{clock};
    QList<WatchdogFiling> filed;
    int flushes = 0;
    QoeFault faults{&clock, [this](const QString &e, const QString &c, int) { filed.append({e, c}); }};
    std::unique_ptr<StartupWatchdog> watchdog;

    // The default is a surface on which the watchdog arms, so tests that don't care about the
    // surface get a running watch.
    explicit WatchRig(const QString &surface = QStringLiteral("windows"))
    {
        StartupWatchdog::Options options;
        options.scheduler = &scheduler;
        options.faults = &faults;
        // Counting replaces the write to disk, so a test can tell that a filing was followed by
        // exactly one flush.
        options.flushToDisk = [this] { ++flushes; };
        options.surface = surface;
        watchdog = std::make_unique<StartupWatchdog>(options);
    }
};

// A launch task that ends when the test says so.
struct Latch : QObject {
    Q_OBJECT
public:
    void open() { emit opened(); }
signals:
    void opened();
};

// Both pointers are used after the wait, so the latch and the flag must outlive the coroutine.
QCoro::Task<void> waitFor(Latch *latch, bool *done)
{
    // A signal is not remembered: open() has an effect only once the coroutine is waiting here.
    // QCoro tasks start running when called, so that is the case as soon as waitFor returns.
    co_await qCoro(latch, &Latch::opened);
    *done = true;
}

QCoro::Task<void> failing()
{
    // The sleep moves the throw into a later turn of the event loop, when boundWork already holds
    // the task.
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    throw std::runtime_error("restore blew up");
}

QCoro::Task<void> quick(bool *done)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    *done = true;
}

// The task is taken by value and so lives in this coroutine's frame until it ends. The flag stays
// false while the task runs, and also if it throws.
QCoro::Task<void> markWhenDone(QCoro::Task<void> task, bool *done)
{
    co_await std::move(task);
    *done = true;
}

} // namespace

class TestStartupWatchdog : public QObject
{
    Q_OBJECT

private slots:
    void tokenise_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("wayland") << QStringLiteral("wayland");
        // Blanks at the ends are trimmed, capitals lowered and the colon turned into a plus.
        QTest::newRow("capitals and a colon") << QStringLiteral(" ubuntu:GNOME ") << QStringLiteral("ubuntu+gnome");
        // A blank inside is not repaired; the whole value becomes "other", so that a fact never
        // splits in two at a blank.
        QTest::newRow("blank inside") << QStringLiteral("x 11") << QStringLiteral("other");
        QTest::newRow("40 characters") << QString(40, u'a') << QStringLiteral("other");
        QTest::newRow("32 characters") << QString(32, u'a') << QString(32, u'a');
        QTest::newRow("empty") << QString() << QStringLiteral("other");
        QTest::newRow("slash") << QStringLiteral("a/b") << QStringLiteral("other");
        QTest::newRow("allowed marks") << QStringLiteral("a.b_c-d+e") << QStringLiteral("a.b_c-d+e");
    }

    void tokenise()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(StartupWatchdog::tokenise(value), expected);
    }

    void factsFrom_data()
    {
        using Env = QHash<QString, QString>;
        QTest::addColumn<Env>("environment");
        QTest::addColumn<QString>("life");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare") << Env{} << QString() << QString() << QStringLiteral("platform=linux appimage=no");
        // HOME is handed in as well and must not show up: the facts come from a fixed set of
        // variables, not from the whole environment. Their order in the text is fixed too,
        // whatever order the hash has.
        QTest::newRow("all facts")
            << Env{{"XDG_SESSION_TYPE", "Wayland"}, {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}, {"APPIMAGE", ""},
                   {"GDK_BACKEND", "x11"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"HOME", "/home/someone"}}
            << QStringLiteral("active") << QStringLiteral("prewarm_timeout")
            << QStringLiteral("platform=linux stage=prewarm_timeout life=active session=wayland "
                              "desktop=ubuntu+gnome appimage=yes gdk=x11 swrast=yes");
        // A variable of blanks counts as not set, and LIBGL_ALWAYS_SOFTWARE=0 does not give
        // swrast=yes.
        QTest::newRow("blank values left out")
            << Env{{"XDG_SESSION_TYPE", "  "}, {"LIBGL_ALWAYS_SOFTWARE", "0"}} << QStringLiteral(" ")
            << QStringLiteral("") << QStringLiteral("platform=linux appimage=no");
        QTest::newRow("unsafe value") << Env{{"XDG_CURRENT_DESKTOP", "My Desktop"}} << QString() << QString()
                                      << QStringLiteral("platform=linux desktop=other appimage=no");
    }

    void factsFrom()
    {
        using Env = QHash<QString, QString>;
        // The alias is needed here: the comma in QHash<QString, QString> would split the macro's
        // arguments.
        QFETCH(Env, environment);
        QFETCH(QString, life);
        QFETCH(QString, stage);
        QFETCH(QString, expected);
        // A null string in the table stands for a fact that was not given. A blank one is passed
        // on as a value, so factsFrom itself has to leave it out.
        const auto opt = [](const QString &s) { return s.isNull() ? std::nullopt : std::optional<QString>(s); };
        QCOMPARE(StartupWatchdog::factsFrom(environment, opt(life), opt(stage)), expected);
    }

    void firesOnceWithoutAFirstFrame()
    {
        WatchRig rig;
        rig.watchdog->watch();
        QVERIFY(rig.watchdog->isArmed());
        // One millisecond short of the limit nothing may be filed; the next one brings the report.
        rig.scheduler.advance(9'999);
        QCOMPARE(rig.filed.size(), 0);
        rig.scheduler.advance(1);
        QCOMPARE(rig.filed.size(), 1);
        // The rig's surface is "windows" and the text still says linux, so the platform fact does
        // not come from that option.
        QVERIFY(rig.filed[0].error.startsWith(QStringLiteral("startup_no_first_frame (platform=linux ")));
        QCOMPARE(rig.filed[0].context, QStringLiteral("qoe/startup"));
        QCOMPARE(rig.flushes, 1);
        QVERIFY(rig.watchdog->hasFired());

        // Armed once per process: neither time nor arming again files another.
        rig.watchdog->watch();
        rig.scheduler.advance(60'000);
        QCOMPARE(rig.filed.size(), 1);
        // The second watch() must not have left a timer behind either.
        QCOMPARE(rig.scheduler.pending(), 0);
    }

    void stageGoesIntoTheFacts()
    {
        WatchRig rig;
        rig.watchdog->setCurrentStage(QStringLiteral("runapp"));
        rig.watchdog->watch();
        rig.scheduler.advance(StartupWatchdog::kFirstFrameLimitMs);
        QCOMPARE(rig.filed.size(), 1);
        // The blanks on both sides show that the stage is a fact of its own, with others before
        // and after it.
        QVERIFY(rig.filed[0].error.contains(QStringLiteral(" stage=runapp ")));
    }

    void builtButNeverRasterisedReachesTheSpool()
    {
        StandIn service;
        QTemporaryDir dir;
        BoxRig box(dir.path(), service.origin());
        box.start();
        QoeFault faults(&box.clock);
        // Neither flushToDisk nor surface is set, so this test runs on the defaults of both.
        StartupWatchdog::Options options;
        options.scheduler = &box.scheduler;
        options.faults = &faults; // and the real ErrorBox::flushToDiskNow
        StartupWatchdog watchdog(options);
        watchdog.watch();
        // Built but not rasterised does not end the watch. It changes the filed name from
        // startup_no_first_frame to startup_no_raster.
        watchdog.markFrameBuilt();
        box.scheduler.advance(StartupWatchdog::kFirstFrameLimitMs);

        // On disk at once: the report survives a user who kills the hung process now.
        const Json events = box.spoolEvents();
        QCOMPARE(events.size(), size_t(1));
        const QString message = toQString(events[0]["message"]);
        QVERIFY2(message.startsWith(QStringLiteral("qoe/startup: startup_no_raster (platform=linux")),
                 qPrintable(message));
        QCOMPARE(events[0]["severity"].get<int>(), 13);
    }

    void aPaintedWindowSettlesIt_data()
    {
        QTest::addColumn<bool>("showFirst");
        QTest::newRow("window made after arming") << false;
        QTest::newRow("window already shown") << true;
    }

    void aPaintedWindowSettlesIt()
    {
        QFETCH(bool, showFirst);
        WatchRig rig;
        QQuickWindow window;
        window.resize(320, 200);
        window.setColor(Qt::darkGray);
        // Here the window is already on screen before watch() is called, so the watchdog has to
        // find an existing window; in the other row it has to notice a new one.
        if (showFirst) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        rig.watchdog->watch();
        if (!showFirst)
            window.show();
        // Both frame signals, then timer and frame listeners are gone.
        QTRY_VERIFY(!rig.watchdog->isWatching());
        // Test time has not moved so far, so it was the painted frame that ended the watch and not
        // the limit. Advancing by the full limit afterwards would expose a timer that was still
        // alive.
        QCOMPARE(rig.scheduler.pending(), 0);
        rig.scheduler.advance(StartupWatchdog::kFirstFrameLimitMs);
        QCOMPARE(rig.filed.size(), 0);
        QCOMPARE(rig.flushes, 0);
    }

    void armsOnlyOnDesktopSurfaces_data()
    {
        QTest::addColumn<QString>("surface");
        QTest::addColumn<bool>("armed");
        QTest::newRow("windows") << QStringLiteral("windows") << true;
        QTest::newRow("linux") << QStringLiteral("linux") << true;
        QTest::newRow("macos") << QStringLiteral("macos") << true;
        QTest::newRow("tv") << QStringLiteral("tv") << false;
    }

    void armsOnlyOnDesktopSurfaces()
    {
        QFETCH(QString, surface);
        QFETCH(bool, armed);
        WatchRig rig(surface);
        rig.watchdog->watch();
        QCOMPARE(rig.watchdog->isArmed(), armed);
        rig.scheduler.advance(StartupWatchdog::kFirstFrameLimitMs);
        QCOMPARE(rig.filed.size(), armed ? 1 : 0);
    }

    void boundLetsSlowWorkGoOnBehind()
    {
        LogCapture log;
        WatchRig rig;
        Latch slow;
        bool slowDone = false, quickDone = false, boundDone = false;
        // The three tasks run from the moment they are made: one ends, one throws and one hangs
        // until the latch opens. boundWork takes them over by move.
        std::vector<QCoro::Task<void>> work;
        work.push_back(quick(&quickDone));
        work.push_back(failing());
        work.push_back(waitFor(&slow, &slowDone));
        auto bound = markWhenDone(rig.watchdog->boundWork(std::move(work)), &boundDone);
        // Checked before the event loop turns, so boundWork must set the stage before it first
        // suspends.
        QCOMPARE(rig.watchdog->currentStage(), std::optional<QString>(QStringLiteral("prewarm")));

        QTRY_VERIFY(quickDone);
        QTRY_VERIFY(log.contains(QStringLiteral("[startup] launch work failed: restore blew up")));
        // The failed task has been logged by now and has not ended the wait. The bound still has 1
        // ms to go.
        rig.scheduler.advance(4'999);
        // Lets the real event loop run, so that a bound that ended too early would have had time
        // to set its flag.
        QTest::qWait(50);
        QVERIFY(!boundDone);
        rig.scheduler.advance(1);
        QTRY_VERIFY(boundDone);
        // The stage now records the overrun, so a report filed later would carry it.
        QCOMPARE(rig.watchdog->currentStage(), std::optional<QString>(QStringLiteral("prewarm_timeout")));
        QVERIFY(log.contains(QStringLiteral(
            "[startup] launch work outran 5s; painting now and letting it finish behind the first frame")));

        // The slow task was not cut off.
        slow.open();
        // The task ends after the bound has returned, so it was kept alive and not destroyed along
        // with the wait.
        QTRY_VERIFY(slowDone);
        rig.watchdog->setCurrentStage(QStringLiteral("runapp"));
        QCOMPARE(rig.watchdog->currentStage(), std::optional<QString>(QStringLiteral("runapp")));
    }

    void boundEndsWhenTheWorkDoes()
    {
        LogCapture log;
        WatchRig rig;
        bool a = false, b = false, boundDone = false;
        std::vector<QCoro::Task<void>> work;
        work.push_back(quick(&a));
        work.push_back(quick(&b));
        auto bound = markWhenDone(rig.watchdog->boundWork(std::move(work)), &boundDone);
        QTRY_VERIFY(boundDone);
        QVERIFY(a && b);
        QCOMPARE(rig.watchdog->currentStage(), std::optional<QString>(QStringLiteral("prewarm")));
        // The scheduler was never advanced, so the work itself ended the wait, and the timer for
        // the limit is gone with it.
        QCOMPARE(rig.scheduler.pending(), 0);
        QVERIFY(!log.contains(QStringLiteral("outran")));

        // No work at all: done at once.
        bool emptyDone = false;
        auto none = markWhenDone(rig.watchdog->boundWork({}), &emptyDone);
        // No QTRY here: with an empty list the whole chain must finish inside the call, without a
        // turn of the event loop.
        QVERIFY(emptyDone);
    }
};

QUINTARO_TEST_MAIN(TestStartupWatchdog)
#include "test_startup_watchdog.moc"
