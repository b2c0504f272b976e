/*
 * Gives QML one object whose two lookups forward to the static ones of Navigator.
 */
#include "core/navigation/navigators.h"

#include "core/navigation/navigator.h"

#include <QJSEngine>

Navigators *Navigators::create(QQmlEngine *, QJSEngine *)
{
    static auto *navigators = new Navigators();
    // Keeps a QML engine from deleting the object that the static still points to.
    QJSEngine::setObjectOwnership(navigators, QJSEngine::CppOwnership);
    return navigators;
}

Navigator *Navigators::of(QQuickItem *item)
{
    return Navigator::of(item);
}

Navigator *Navigators::rootOf(QQuickItem *item)
{
    return Navigator::rootOf(item);
}

#include "moc_navigators.cpp"
