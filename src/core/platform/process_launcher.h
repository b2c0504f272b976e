#pragma once

#include <QString>
#include <QStringList>

// Starts another program as an independent process: the program neither waits for it nor owns
// it, and it outlives the program. Each argument reaches the process as one argument; no shell
// or command line is ever built from them.
class ProcessLauncher
{
public:
    virtual ~ProcessLauncher() = default;
    // Throws PlatformException ("unavailable") when the process cannot be started.
    virtual void startDetached(const QString &program, const QStringList &arguments) = 0;
};

// Through QProcess::startDetached with the program and its argument list.
class SystemProcessLauncher final : public ProcessLauncher
{
public:
    static SystemProcessLauncher &instance();
    void startDetached(const QString &program, const QStringList &arguments) override;
};
