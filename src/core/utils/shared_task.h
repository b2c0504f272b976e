#pragma once

#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// One asynchronous result that many coroutines await: a QCoro::Task can be awaited once only,
// while an in-flight GET or a pre-warmed claim has several callers. Copies share the result.
template<typename T = void>
class SharedTask
{
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State {
        std::optional<Stored> value;
        std::exception_ptr error;
        bool done = false;
        std::vector<std::coroutine_handle<>> waiters;

        void finish()
        {
            done = true;
            auto pending = std::move(waiters);
            waiters.clear();
            for (auto h : pending)
                h.resume();
        }
    };

public:
    SharedTask() = default;

    // Starts running the task now; its result is kept for every awaiter, before or after.
    explicit SharedTask(QCoro::Task<T> &&task) : m_state(std::make_shared<State>())
    {
        run(m_state, std::move(task));
    }

    bool isValid() const { return bool(m_state); }
    bool isFinished() const { return m_state && m_state->done; }
    bool failed() const { return m_state && m_state->done && m_state->error; }

    // The task is its own awaiter: GCC 12 can release a temporary awaiter twice when the result
    // is already there, freeing the shared state under the other holders.
    bool await_ready() const noexcept { return m_state->done; }
    void await_suspend(std::coroutine_handle<> h) const { m_state->waiters.push_back(h); }
    T await_resume() const
    {
        if (m_state->error)
            std::rethrow_exception(m_state->error);
        if constexpr (!std::is_void_v<T>)
            return *m_state->value;
    }

    // A fresh task that awaits this one; for APIs that hand out QCoro::Task.
    QCoro::Task<T> task() const
    {
        const SharedTask self = *this;
        co_return co_await self;
    }

private:
    static QCoro::Task<void> run(std::shared_ptr<State> state, QCoro::Task<T> task)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                state->value.emplace();
            } else {
                state->value.emplace(co_await std::move(task));
            }
        } catch (...) {
            state->error = std::current_exception();
        }
        state->finish();
    }

    std::shared_ptr<State> m_state;
};
