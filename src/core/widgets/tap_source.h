#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A view whose `tap` handler is optional and whose look depends on whether one is given (a
// settings button without a handler is disabled; a settings card header without one is not a
// press target).
class TapSource : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasTap READ hasTap NOTIFY hasTapChanged)

public:
    explicit TapSource(QQuickItem *parent = nullptr) : QQuickItem(parent) {}
    bool hasTap() const { return m_hasTap; }

signals:
    void tap();
    void hasTapChanged();

protected:
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    void refresh();
    bool m_hasTap = false;
};

namespace SettingsButtonKind {
Q_NAMESPACE
QML_ELEMENT
enum Value { Plain, Filled, Danger };
Q_ENUM_NS(Value)
} // namespace SettingsButtonKind
