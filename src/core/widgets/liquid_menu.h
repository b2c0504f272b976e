#pragma once

#include "core/widgets/menu_placement.h"

#include <QJSValue>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
#include <QQuickItem>

// showLiquidMenu: the app's pop-up menu, a small frosted panel anchored to the control that
// opened it. The result reaches `onClosed` once: the chosen value, or undefined when dismissed.
class LiquidMenu : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static LiquidMenu *create(QQmlEngine *, QJSEngine *);

    // anchor: the opening control (an Item) or its rectangle in window coordinates.
    // items: [[value, label], ...] (or {value, label} objects).
    // options: icons ({value: icon data}), badges ({value: function -> int}), badgeListenable
    // (an observable object), roomy (bool).
    // Returns the menu's layer (closed with its dismiss()), or null when it could not open.
    Q_INVOKABLE QQuickItem *show(QQuickItem *context, const QVariant &anchor, const QVariant &items,
                                 const QVariant &selected, const QVariantMap &options = {},
                                 const QJSValue &onClosed = {});

    Q_INVOKABLE MenuPlacement place(const QRectF &anchor, double width, double height) const
    {
        return MenuPlacement::place(anchor, QSizeF(width, height));
    }
    Q_INVOKABLE QRectF panelRect(const MenuPlacement &placement, double panelWidth, double panelHeight,
                                 double width, double height) const
    {
        return placement.panelRect(QSizeF(panelWidth, panelHeight), QSizeF(width, height));
    }
    // The badge text of a count: nothing below 1, "99+" from 100 up.
    Q_INVOKABLE static QString badgeText(int count);

private:
    LiquidMenu() = default;
};
