#pragma once

#include "core/utils/clock.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

// One-shot delays measured on a Clock's monotonic time. The running program uses real timers;
// tests hand a ManualScheduler their TestClock and move time instead of waiting for it.
class Scheduler
{
public:
    using Id = quint64;

    virtual ~Scheduler() = default;

    virtual Clock &clock() = 0;
    // Runs callback once after delayMs (at once, on the event loop, when not positive), unless
    // cancelled first or context is destroyed. Ids are never 0.
    virtual Id schedule(qint64 delayMs, QObject *context, std::function<void()> callback) = 0;
    virtual void cancel(Id id) = 0;

    // Real timers on Clock::system().
    static Scheduler &system();
};

// Time moves only through advance(); callbacks that fall due run in due order, each with the
// clock set to its due time. A non-positive delay also runs on the next event-loop turn, so
// "now" needs no advance.
class ManualScheduler final : public Scheduler
{
public:
    explicit ManualScheduler(TestClock &clock) : m_clock(clock) {}

    Clock &clock() override { return m_clock; }
    Id schedule(qint64 delayMs, QObject *context, std::function<void()> callback) override;
    void cancel(Id id) override;

    void advance(qint64 ms);
    int pending() const { return int(m_entries.size()); }
    // Monotonic due time of the earliest pending callback, or -1.
    qint64 nextDue() const;

private:
    struct Entry {
        qint64 due;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> callback;
    };
    void run(Id id);

    TestClock &m_clock;
    std::map<Id, Entry> m_entries;
    Id m_nextId = 1;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
