/*
 * Runs callbacks once after a delay, either on real Qt timers or on a clock that is moved by hand.
 * Both variants keep pending work in a map keyed by a rising id, and take an entry out before its
 * callback runs. A callback may therefore schedule or cancel freely, and cancelling a spent id
 * does nothing.
 */
#include "core/telemetry/scheduler.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

class SystemScheduler final : public Scheduler
{
public:
    Clock &clock() override { return Clock::system(); }

    Id schedule(qint64 delayMs, QObject *context, std::function<void()> callback) override
    {
        const Id id = m_nextId++;
        auto *timer = new QTimer(context);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        m_timers[id] = timer;
        // The timer is a child of context, so destroying context deletes it unfired; this drops
        // the map entry that would otherwise remain.
        QObject::connect(timer, &QObject::destroyed, timer, [this, id] { m_timers.erase(id); });
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, callback = std::move(callback)] {
            m_timers.erase(id);
            // The timer is still emitting its signal here, so it must not be deleted directly.
            timer->deleteLater();
            callback();
        });
        // QTimer takes an int of milliseconds: a negative delay becomes 0, and one beyond the int
        // range is cut to about 24.8 days.
        timer->start(int(std::clamp<qint64>(delayMs, 0, std::numeric_limits<int>::max())));
        return id;
    }

    void cancel(Id id) override
    {
        const auto it = m_timers.find(id);
        if (it == m_timers.end())
            return;
        QTimer *timer = it->second;
        m_timers.erase(it);
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
    }

private:
    std::map<Id, QPointer<QTimer>> m_timers;
    Id m_nextId = 1;
};

} // namespace

Scheduler &Scheduler::system()
{
    static SystemScheduler scheduler;
    return scheduler;
}

Scheduler::Id ManualScheduler::schedule(qint64 delayMs, QObject *context, std::function<void()> callback)
{
    const Id id = m_nextId++;
    // Stores an absolute due time. hasContext tells "no context was given" from "the context has
    // died", since the QPointer is null in both cases.
    m_entries[id] = Entry{m_clock.monotonicMs() + std::max<qint64>(delayMs, 0), QPointer<QObject>(context),
                          context != nullptr, std::move(callback)};
    // The entry is also open to advance(); whichever comes first runs it, and the other finds the
    // id gone. The weak pointer covers a scheduler destroyed before the event loop gets here.
    if (delayMs <= 0)
        QTimer::singleShot(0, context ? context : QCoreApplication::instance(),
                           [this, id, alive = std::weak_ptr<int>(m_alive)] {
                               if (!alive.expired())
                                   run(id);
                           });
    return id;
}

void ManualScheduler::cancel(Id id)
{
    m_entries.erase(id);
}

void ManualScheduler::run(Id id)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    // Moved out and erased first, because the callback may change m_entries.
    Entry entry = std::move(it->second);
    m_entries.erase(it);
    if (entry.hasContext && !entry.context)
        return;
    entry.callback();
}

qint64 ManualScheduler::nextDue() const
{
    qint64 due = -1;
    for (const auto &[id, entry] : m_entries)
        if (due < 0 || entry.due < due)
            due = entry.due;
    return due;
}

void ManualScheduler::advance(qint64 ms)
{
    const qint64 target = m_clock.monotonicMs() + ms;
    // Searches afresh on each pass, since a callback can add entries that are due within the same
    // advance. From 0, advance(100) runs a callback due at 30; if that schedules another after 50,
    // it runs at 80, and the clock ends at 100.
    for (;;) {
        // Earliest due first; equal due times in the order they were scheduled.
        auto next = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->second.due <= target && (next == m_entries.end() || it->second.due < next->second.due))
                next = it;
        if (next == m_entries.end())
            break;
        // An entry that is already overdue runs at the current time; the clock is not turned back.
        if (next->second.due > m_clock.monotonicMs())
            m_clock.advance(next->second.due - m_clock.monotonicMs());
        run(next->first);
    }
    // A callback that calls advance() itself may already have taken the clock to the target or
    // past it.
    if (target > m_clock.monotonicMs())
        m_clock.advance(target - m_clock.monotonicMs());
}
