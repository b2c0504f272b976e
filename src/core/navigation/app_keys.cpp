/*
 * Holds one object shared by C++ and QML, created on first use and never deleted; C++ ownership
 * keeps a QML engine from destroying it.
 */
#include "core/navigation/app_keys.h"

#include "core/navigation/navigator.h"

#include <QJSEngine>
#include <QQuickItem>

AppKeys &AppKeys::instance()
{
    static auto *keys = new AppKeys();
    return *keys;
}

AppKeys *AppKeys::create(QQmlEngine *, QJSEngine *)
{
    auto *keys = &instance();
    QJSEngine::setObjectOwnership(keys, QJSEngine::CppOwnership);
    return keys;
}

void AppKeys::attach(Navigator *navigator, QQuickItem *overlay)
{
    m_navigator = navigator;
    m_overlay = overlay;
    emit changed();
}

#include "moc_app_keys.cpp"
