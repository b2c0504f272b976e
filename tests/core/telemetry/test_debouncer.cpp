/*
 * Drives a debouncer on a clock that moves only when the scheduler is advanced, so quiet spells
 * are exact to the millisecond and no test sleeps. Each test builds the clock, then the scheduler
 * over it, then the debouncer with a context object, and reads what ran from locals that the
 * triggered lambdas capture by reference.
 */
#include "core/telemetry/debouncer.h"
#include "support/test_main.h"

#include <QTest>

#include <memory>

class TestDebouncer : public QObject
{
    Q_OBJECT

private slots:
    void aBurstRunsOnlyItsNewestRequestAfterTheQuietSpell()
    {
        TestClock clock;
        ManualScheduler scheduler(clock);
        QObject context;
        Debouncer debouncer(scheduler, 300, &context);
        QStringList ran;

        debouncer.trigger([&] { ran << QStringLiteral("a"); });
        scheduler.advance(299);
        // Triggering at 299 starts the spell again: it now ends at 599, so the advance to 598 must
        // still run nothing.
        debouncer.trigger([&] { ran << QStringLiteral("ab"); });
        scheduler.advance(299);
        QVERIFY(ran.isEmpty());
        QVERIFY(debouncer.pending());
        scheduler.advance(1);
        QCOMPARE(ran, QStringList{QStringLiteral("ab")});
        QVERIFY(!debouncer.pending());
        scheduler.advance(1000);
        QCOMPARE(ran.size(), 1);
    }

    void flushRunsAtOnceAndCancelDrops()
    {
        TestClock clock;
        ManualScheduler scheduler(clock);
        QObject context;
        Debouncer debouncer(scheduler, 250, &context);
        int runs = 0;

        debouncer.trigger([&] { ++runs; });
        debouncer.flush();
        QCOMPARE(runs, 1);
        // The first deadline passes here; a flush that left its request waiting would bring runs
        // to 2.
        scheduler.advance(250);
        QCOMPARE(runs, 1);

        debouncer.trigger([&] { ++runs; });
        debouncer.cancel();
        scheduler.advance(250);
        QCOMPARE(runs, 1);
        debouncer.flush(); // nothing waiting
        QCOMPARE(runs, 1);
    }

    void aRunMayTriggerTheNextOne()
    {
        TestClock clock;
        ManualScheduler scheduler(clock);
        QObject context;
        Debouncer debouncer(scheduler, 100, &context);
        int runs = 0;
        // Runs at 100, 200 and 300 ms; the third finds runs at 3 and triggers nothing more.
        std::function<void()> again = [&] {
            if (++runs < 3)
                debouncer.trigger(again);
        };
        debouncer.trigger(again);
        scheduler.advance(100);
        scheduler.advance(100);
        scheduler.advance(100);
        QCOMPARE(runs, 3);
        QVERIFY(!debouncer.pending());
    }

    void nothingRunsOnceTheDebouncerOrItsContextIsGone()
    {
        TestClock clock;
        ManualScheduler scheduler(clock);
        int runs = 0;
        {
            // Both go at the end of this block with a request still waiting, the debouncer first.
            QObject context;
            Debouncer debouncer(scheduler, 100, &context);
            debouncer.trigger([&] { ++runs; });
        }
        auto context = std::make_unique<QObject>();
        Debouncer debouncer(scheduler, 100, context.get());
        debouncer.trigger([&] { ++runs; });
        // Here the debouncer lives on and only its context is gone.
        context.reset();
        scheduler.advance(1000);
        QCOMPARE(runs, 0);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestDebouncer)
#include "test_debouncer.moc"
