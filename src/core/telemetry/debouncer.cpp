#include "core/telemetry/debouncer.h"

#include <utility>

void Debouncer::trigger(std::function<void()> run)
{
    cancel();
    m_run = std::move(run);
    m_id = m_scheduler.schedule(m_delayMs, m_context, [this] {
        m_id = 0;
        // Moved out first: the run may trigger again, which must not clear the function running.
        auto run = std::exchange(m_run, nullptr);
        if (run)
            run();
    });
}

void Debouncer::cancel()
{
    if (m_id != 0)
        m_scheduler.cancel(std::exchange(m_id, 0));
    m_run = nullptr;
}

void Debouncer::flush()
{
    if (m_id == 0)
        return;
    m_scheduler.cancel(std::exchange(m_id, 0));
    auto run = std::exchange(m_run, nullptr);
    if (run)
        run();
}
