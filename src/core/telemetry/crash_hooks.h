#pragma once

#include <QString>

#include <exception>
#include <optional>

// This platform's uncaught-error hooks: Qt's message handler for critical and fatal messages,
// and the C++ terminate handler. Each chains to the handler it replaced. They report to the
// started error box (ErrorBox::current()); fatal ones write the spool before the process ends.
class CrashHooks
{
public:
    // Once per process; later calls do nothing.
    static void install();

    // An ApiException with a status from 400 to 499 other than 401: the caller's own mistake,
    // already shown to the user, not a fault of the program.
    static bool isExpectedRefusal(const std::exception_ptr &error);

    // The calling thread's stack as text, or none where the platform cannot tell.
    static std::optional<QString> stackTrace();

private:
    CrashHooks() = delete;
};
