#pragma once

#include "core/platform/platform_exception.h"

#include <QCoroTask>
#include <QString>

// The code of the PlatformException a task ends with, or empty when it ends normally.
// QCoro::waitFor never returns when the task it waits for throws, so tests wait for this instead.
template<typename T>
QCoro::Task<QString> failureCode(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (const PlatformException &e) {
        co_return e.code();
    }
    co_return QString();
}
