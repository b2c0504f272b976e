#pragma once

#include "core/telemetry/scheduler.h"

#include <functional>

// Collapses a burst of requests into one run after a quiet spell: every trigger() drops the run
// still waiting and starts the delay anew, so only the newest request runs, once the viewer has
// paused for delayMs. Time comes from the Scheduler, so tests move it with a ManualScheduler.
// Nothing runs after the Debouncer or its context is gone.
class Debouncer
{
public:
    Debouncer(Scheduler &scheduler, qint64 delayMs, QObject *context)
        : m_scheduler(scheduler), m_delayMs(delayMs), m_context(context)
    {
    }
    ~Debouncer() { cancel(); }
    Debouncer(const Debouncer &) = delete;
    Debouncer &operator=(const Debouncer &) = delete;

    void trigger(std::function<void()> run);
    // Drops the waiting run, if any.
    void cancel();
    // Runs the waiting run now (a submit that should not wait), if any.
    void flush();
    bool pending() const { return m_id != 0; }
    qint64 delayMs() const { return m_delayMs; }
    // Takes effect from the next trigger().
    void setDelayMs(qint64 ms) { m_delayMs = ms; }

private:
    Scheduler &m_scheduler;
    qint64 m_delayMs;
    QObject *m_context;
    Scheduler::Id m_id = 0;
    std::function<void()> m_run;
};
