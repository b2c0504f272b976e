#pragma once

#include <QString>
#include <QVariantMap>

class QQuickItem;
class QQuickWindow;

// Layers above the whole window content (and above the toolkit's popup overlay): the message
// host and the pop-up menus live here.
namespace OverlayLayer {
constexpr double kMenuZ = 2'000'000;
constexpr double kSnackZ = 2'500'000;

// A direct child of the window's content with this object name, if any.
QQuickItem *find(QQuickWindow *window, const QString &objectName);
// Builds the module's view `file` (e.g. "SnackBarHost.qml") over the whole window; null when the
// context has no window or engine.
QQuickItem *create(QQuickItem *context, const QString &file, const QVariantMap &properties, double z);
} // namespace OverlayLayer
