/*
 * Lets a handler put in a slot take over asking for a new circle or refreshing the unread count,
 * with the built-in sheet and CircleUnread as the defaults.
 */
#include "features/circle/inbox/inbox_hooks.h"

#include "core/utils/background.h"
#include "core/utils/log.h"
#include "features/circle/circle_unread.h"
#include "features/circle/room/new_circle_sheet.h"

namespace InboxHooks {

NewCircle &newCircleSlot()
{
    static NewCircle slot;
    return slot;
}

RefreshUnread &refreshUnreadSlot()
{
    static RefreshUnread slot;
    return slot;
}

QCoro::Task<std::optional<qint64>> askNewCircle(QQuickItem *context)
{
    // The handler stays in this coroutine's frame across the wait, so its task can go on using it.
    if (const auto handler = newCircleSlot().handler()) {
        auto asked = handler(context);
        co_return co_await std::move(asked);
    }
    co_return co_await showNewCircleSheet(context);
}

void refreshUnread()
{
    if (const auto handler = refreshUnreadSlot().handler()) {
        handler();
        return;
    }
    runInBackground(CircleUnread::instance().refresh(), lcCircle, "unread count not refreshed");
}

} // namespace InboxHooks
