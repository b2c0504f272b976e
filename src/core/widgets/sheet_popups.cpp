/*
 * Creates popups from QML, shows them as routes of the window's root navigator and hands their
 * result to a waiting coroutine. Making and opening are separate steps, so a popup can be prepared
 * early; showSheetPopup runs both in turn. Each step checks for a window and a navigator itself,
 * since either may be gone by the time a prepared popup is opened.
 */
#include "core/widgets/sheet_popups.h"

#include "core/navigation/navigator.h"
#include "core/utils/log.h"

#include <QDebug>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// Searches breadth first, one level of child items at a time and starting with the item itself, so
// the navigator nearest the top wins over nested ones.
Navigator *firstNavigatorIn(QQuickItem *item)
{
    QList<QQuickItem *> level{item};
    while (!level.isEmpty()) {
        QList<QQuickItem *> next;
        for (QQuickItem *candidate : level) {
            if (auto *n = qobject_cast<Navigator *>(candidate->property("navigator").value<QObject *>()))
                return n;
            next += candidate->childItems();
        }
        level = next;
    }
    return nullptr;
}

} // namespace

Navigator *rootNavigatorOf(QQuickItem *context)
{
    if (!context)
        return nullptr;
    if (Navigator *root = Navigator::rootOf(context))
        return root;
    return context->window() ? firstNavigatorIn(context->window()->contentItem()) : nullptr;
}

QObject *makeSheetPopup(QQuickItem *context, const QString &url, QVariantMap properties)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine || !context->window() || !rootNavigatorOf(context))
        return nullptr;
    QQuickItem *host = context->window()->contentItem();
    // Replaces any parent the caller passed: the popup is placed in the window's content item.
    properties.insert(QStringLiteral("parent"), QVariant::fromValue(host));
    QQmlComponent component(engine, QUrl(url));
    QObject *popup = component.isReady() ? component.createWithInitialProperties(properties, engine->rootContext())
                                         : nullptr;
    if (!popup) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    // The visual parent set above does not own the object. This QObject parent does, so a popup
    // that is never opened goes with the window's content.
    popup->setParent(host);
    return popup;
}

QCoro::Task<QVariant> openSheetPopup(QQuickItem *context, QObject *popup)
{
    // The popup and the navigator can be destroyed while this coroutine waits, hence the guarded
    // pointers; the popup is checked again after the wait.
    const QPointer<QObject> shown(popup);
    QPointer<Navigator> navigator = rootNavigatorOf(context);
    if (!shown || !context || !context->window() || !navigator) {
        if (shown)
            shown->deleteLater();
        co_return QVariant();
    }
    const int route = navigator->showPopup(popup);
    auto closing = navigator->result(route);
    const QVariant result = co_await closing;
    if (shown)
        shown->deleteLater();
    co_return result;
}

QCoro::Task<QVariant> showSheetPopup(QQuickItem *context, QString url, QVariantMap properties)
{
    QObject *popup = makeSheetPopup(context, url, std::move(properties));
    if (!popup)
        co_return QVariant();
    auto opening = openSheetPopup(context, popup);
    co_return co_await opening;
}
