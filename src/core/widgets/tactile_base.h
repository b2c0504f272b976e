#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The part of Tactile that QML cannot express: whether anyone handles its tap or long press,
// which decides the pointing-hand cursor.
class TactileBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasActions READ hasActions NOTIFY hasActionsChanged)

public:
    explicit TactileBase(QQuickItem *parent = nullptr) : QQuickItem(parent) {}

    bool hasActions() const { return m_hasActions; }

signals:
    void tap();
    void longPress();
    void hasActionsChanged();

protected:
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    void refresh();
    bool m_hasActions = false;
};
