#include "features/shell/desktop_actions.h"

#include "core/utils/background.h"
#include "core/utils/log.h"

#include <QJSEngine>

namespace {

template<typename Handler>
struct Slot {
    Handler handler;
    const void *owner = nullptr;
};

Slot<DesktopEscapeAction::Handler> &escapeSlot()
{
    static Slot<DesktopEscapeAction::Handler> s;
    return s;
}

Slot<DesktopSearchAction::Handler> &searchSlot()
{
    static Slot<DesktopSearchAction::Handler> s;
    return s;
}

template<typename Handler>
void fill(Slot<Handler> &slot, Handler handler, const void *owner)
{
    const bool was = bool(slot.handler);
    slot.handler = std::move(handler);
    slot.owner = slot.handler ? owner : nullptr;
    if (was != bool(slot.handler))
        emit DesktopShortcuts::instance().slotsChanged();
}

QCoro::Task<void> finished()
{
    co_return;
}

} // namespace

void DesktopEscapeAction::setHandler(Handler handler, const void *owner)
{
    fill(escapeSlot(), std::move(handler), owner);
}

void DesktopEscapeAction::clear()
{
    fill(escapeSlot(), Handler{}, nullptr);
}

void DesktopEscapeAction::clearIfOwner(const void *owner)
{
    if (escapeSlot().owner == owner)
        clear();
}

const void *DesktopEscapeAction::owner()
{
    return escapeSlot().owner;
}

bool DesktopEscapeAction::isEnabled()
{
    return bool(escapeSlot().handler);
}

void DesktopEscapeAction::invoke()
{
    // The handler may empty or refill the slot while it runs.
    if (auto handler = escapeSlot().handler)
        handler();
}

void DesktopSearchAction::setHandler(Handler handler, const void *owner)
{
    fill(searchSlot(), std::move(handler), owner);
}

void DesktopSearchAction::clear()
{
    fill(searchSlot(), Handler{}, nullptr);
}

void DesktopSearchAction::clearIfOwner(const void *owner)
{
    if (searchSlot().owner == owner)
        clear();
}

const void *DesktopSearchAction::owner()
{
    return searchSlot().owner;
}

bool DesktopSearchAction::isEnabled()
{
    return bool(searchSlot().handler);
}

QCoro::Task<void> DesktopSearchAction::invoke()
{
    if (auto handler = searchSlot().handler)
        return handler();
    return finished();
}

DesktopShortcuts &DesktopShortcuts::instance()
{
    static auto *shortcuts = new DesktopShortcuts();
    return *shortcuts;
}

DesktopShortcuts *DesktopShortcuts::create(QQmlEngine *, QJSEngine *)
{
    auto *shortcuts = &instance();
    QJSEngine::setObjectOwnership(shortcuts, QJSEngine::CppOwnership);
    return shortcuts;
}

void DesktopShortcuts::escape()
{
    DesktopEscapeAction::invoke();
}

void DesktopShortcuts::search()
{
    runInBackground(DesktopSearchAction::invoke(), lcShell, "search overlay not shown");
}
