/*
 * Gives the root view's shortcuts one object to bind to, while the handlers live in two
 * process-wide slots. Both slots are built with announce(), whose signal makes bindings read the
 * enabled flags again.
 */
#include "features/shell/desktop_actions.h"

#include "core/utils/background.h"
#include "core/utils/log.h"

#include <QJSEngine>

namespace {

void announce()
{
    emit DesktopShortcuts::instance().slotsChanged();
}

QCoro::Task<void> finished()
{
    co_return;
}

} // namespace

DesktopEscapeAction::Slot &DesktopEscapeAction::slot()
{
    static Slot s(announce);
    return s;
}

DesktopSearchAction::Slot &DesktopSearchAction::slot()
{
    static Slot s(announce);
    return s;
}

DesktopShortcuts &DesktopShortcuts::instance()
{
    static auto *shortcuts = new DesktopShortcuts();
    return *shortcuts;
}

DesktopShortcuts *DesktopShortcuts::create(QQmlEngine *, QJSEngine *)
{
    auto *shortcuts = &instance();
    // The static instance has to outlive any engine, so QML must not take ownership and delete it.
    QJSEngine::setObjectOwnership(shortcuts, QJSEngine::CppOwnership);
    return shortcuts;
}

void DesktopShortcuts::escape()
{
    if (auto handler = DesktopEscapeAction::slot().handler())
        handler();
}

QCoro::Task<void> DesktopShortcuts::searchAndWait()
{
    if (auto handler = DesktopSearchAction::slot().handler())
        return handler();
    // This function is not itself a coroutine, so the ready task comes from one that is.
    return finished();
}

void DesktopShortcuts::search()
{
    runInBackground(searchAndWait(), lcShell, "search overlay not shown");
}

#include "moc_desktop_actions.cpp"
