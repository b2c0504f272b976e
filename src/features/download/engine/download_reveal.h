#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

class ProcessLauncher;
class QUrl;

// Shows a downloaded file in the system file manager, selected. The file itself is never handed
// to the desktop (that would open or run it): on Linux the file manager's ShowItems over D-Bus,
// else its folder; on Windows Explorer with "/select,". Failures show and report nothing.
struct RevealDeps {
    QString busName;                              // empty: the session bus
    std::function<bool(const QUrl &)> openFolder; // empty: QDesktopServices::openUrl
    ProcessLauncher *launcher = nullptr;          // empty: the system's (Windows)
};

QCoro::Task<void> revealDownload(QString path, RevealDeps deps = {});
