#pragma once

#include "core/navigation/navigator.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
#include <QQuickItem>

// What code without a view reaches the root view through: the root navigator (pages, sheets and
// dialogs over the whole window) and the window's overlay. The root view hands both over once it
// is built; until then both are null and callers skip what needed them.
class AppKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Navigator *navigator READ navigator NOTIFY changed)
    Q_PROPERTY(QQuickItem *overlay READ overlay NOTIFY changed)

public:
    static AppKeys &instance();
    static AppKeys *create(QQmlEngine *, QJSEngine *);

    // appNavigatorKey and appRootOverlay.
    static Navigator *appNavigator() { return instance().navigator(); }
    static QQuickItem *appRootOverlay() { return instance().overlay(); }

    Navigator *navigator() const { return m_navigator; }
    QQuickItem *overlay() const { return m_overlay; }

    // Called by the root view; a later root view replaces an earlier one.
    Q_INVOKABLE void attach(Navigator *navigator, QQuickItem *overlay);

signals:
    void changed();

private:
    AppKeys() = default;
    QPointer<Navigator> m_navigator;
    QPointer<QQuickItem> m_overlay;
};
