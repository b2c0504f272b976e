#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class Navigator;
class QQuickItem;

// The outermost navigator of context's window: the one above its ancestors, else (for items of a
// popup, which live outside the navigation stacks) the first one in the window's tree.
Navigator *rootNavigatorOf(QQuickItem *context);

// Opens a popup of the sheet's QML (a Popup with a `result` property, mostly a BottomSheet) over the window of context,
// tracked as a route of its root navigator, and completes with its result once it is closed
// (null when it was dismissed). Null at once when there is no window or navigator.
QCoro::Task<QVariant> showSheetPopup(QQuickItem *context, QString url, QVariantMap properties);

// The same popup made ahead of its opening: made, it is not shown, takes no focus and no input
// until openSheetPopup. Null when there is no window or navigator, or the QML does not load.
QObject *makeSheetPopup(QQuickItem *context, const QString &url, QVariantMap properties);
// Opens a popup of makeSheetPopup (owning it from here on) and completes as showSheetPopup does.
QCoro::Task<QVariant> openSheetPopup(QQuickItem *context, QObject *popup);
