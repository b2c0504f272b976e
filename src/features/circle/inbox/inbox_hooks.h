#pragma once

#include "core/utils/owned_slot.h"

#include <QCoroTask>

#include <optional>

class QQuickItem;

// Where the inbox reaches beyond itself: the sheet that creates a circle and the app-wide unread
// counter. Each is one function, so that what answers can change without the inbox changing;
// tests fill the slots with their own answers.
namespace InboxHooks {

using NewCircle = OwnedSlot<QCoro::Task<std::optional<qint64>>(QQuickItem *)>;
using RefreshUnread = OwnedSlot<void()>;

NewCircle &newCircleSlot();
RefreshUnread &refreshUnreadSlot();

// Opens the sheet that creates a circle beside context; the new circle's id, or none when the
// sheet was closed without creating one.
QCoro::Task<std::optional<qint64>> askNewCircle(QQuickItem *context);
// Asks the unread counter to refresh, without waiting for it.
void refreshUnread();

} // namespace InboxHooks
