#pragma once

#include <QCoroTask>
#include <QLoggingCategory>

#include <exception>

// A logging category's accessor, as Q_DECLARE_LOGGING_CATEGORY declares it (lcApi, lcShell...).
using LogArea = const QLoggingCategory &(*)();

namespace background_detail {
void logFailure(LogArea area, const char *what, std::exception_ptr error);
}

// Starts work that nobody awaits (a launch step, a write behind a tap, a refresh after a change)
// and logs what it throws with the area's tag. A task dropped unawaited keeps its exception to
// itself, so without this a failure in the background vanishes without a word. `what` says what
// did not happen, as the log line starts ("rail state not saved"); a string literal.
template<typename T>
void runInBackground(QCoro::Task<T> task, LogArea area, const char *what)
{
    [](QCoro::Task<T> work, LogArea tag, const char *name) -> QCoro::Task<void> {
        try {
            co_await std::move(work);
        } catch (...) {
            background_detail::logFailure(tag, name, std::current_exception());
        }
    }(std::move(task), area, what);
}
