/*
 * Finds and builds views that lie directly on a window's content item, stacked by z. When a view
 * cannot be built, create() logs the error, deletes any object of the wrong type and returns null.
 */
#include "core/widgets/overlay_layer.h"

#include "core/utils/log.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace OverlayLayer {

QQuickItem *find(QQuickWindow *window, const QString &objectName)
{
    if (!window)
        return nullptr;
    const auto children = window->contentItem()->childItems();
    for (QQuickItem *child : children)
        if (child->objectName() == objectName)
            return child;
    return nullptr;
}

QQuickItem *create(QQuickItem *context, const QString &file, const QVariantMap &properties, double z)
{
    if (!context || !context->window())
        return nullptr;
    QQmlEngine *engine = qmlEngine(context);
    if (!engine)
        return nullptr;
    QQuickItem *root = context->window()->contentItem();
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Quintaro/Widgets/") + file));
    QVariantMap initial = properties;
    // The parent is an initial property, so bindings that read it see the window's content from
    // the start.
    initial.insert(QStringLiteral("parent"), QVariant::fromValue(root));
    initial.insert(QStringLiteral("z"), z);
    QObject *object = component.createWithInitialProperties(initial, engine->rootContext());
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        qCWarning(lcWidgets).noquote() << "overlay view failed:" << component.errorString();
        delete object;
        return nullptr;
    }
    // JavaScript ownership lets QML end the view with destroy(); the QObject parent set next keeps
    // the garbage collector from taking it and deletes it along with the content item.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::JavaScriptOwnership);
    item->setParent(root);
    return item;
}

} // namespace OverlayLayer
