/*
 * Starts a program detached through QProcess and turns a failed start into a PlatformException
 * with a fixed text for each kind of error.
 */
#include "core/platform/process_launcher.h"

#include "core/platform/platform_exception.h"

#include <QProcess>

namespace {

// A short reason from the error kind alone: the platform's own text names the program's path.
const char *reasonOf(QProcess::ProcessError error)
{
    switch (error) {
    case QProcess::FailedToStart: return "the program could not be started";
    case QProcess::Crashed: return "the program crashed";
    case QProcess::Timedout: return "the program timed out";
    case QProcess::ReadError:
    case QProcess::WriteError: return "the program could not be reached";
    case QProcess::UnknownError: break;
    }
    // UnknownError leaves the switch and ends here, with the same text as a failed start.
    return "the program could not be started";
}

} // namespace

SystemProcessLauncher &SystemProcessLauncher::instance()
{
    static SystemProcessLauncher launcher;
    return launcher;
}

void SystemProcessLauncher::startDetached(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // A detached process would otherwise inherit this program's streams. With the null device its
    // reads end at once and its output is discarded.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached())
        throw PlatformException(QStringLiteral("unavailable"), reasonOf(process.error()));
}
