/*
 * Provides two singletons for the window's layout, created on first use and kept under C++
 * ownership so that no QML engine deletes them.
 */
#include "core/navigation/desktop_shell.h"

#include <QJSEngine>

DesktopShell &DesktopShell::instance()
{
    static auto *shell = new DesktopShell();
    return *shell;
}

DesktopShell *DesktopShell::create(QQmlEngine *, QJSEngine *)
{
    auto *shell = &instance();
    QJSEngine::setObjectOwnership(shell, QJSEngine::CppOwnership);
    return shell;
}

void DesktopShell::setWide(bool wide)
{
    if (wide == m_wide)
        return;
    m_wide = wide;
    emit wideChanged();
}

DockMetrics::DockMetrics()
{
    // The clearance is computed from DesktopShell on each read, so bindings refresh only through
    // this forwarded signal.
    connect(&DesktopShell::instance(), &DesktopShell::wideChanged, this, &DockMetrics::clearanceChanged);
}

DockMetrics *DockMetrics::create(QQmlEngine *, QJSEngine *)
{
    static auto *metrics = new DockMetrics();
    QJSEngine::setObjectOwnership(metrics, QJSEngine::CppOwnership);
    return metrics;
}

#include "moc_desktop_shell.cpp"
