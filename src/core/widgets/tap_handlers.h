#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// Which of a control's `tap` and `longPress` signals anyone handles (QML handlers such as onTap:
// count). That decides the look: a control nobody handles shows no pointing hand, a settings
// button without a handler is dimmed, a settings card header without one is no press target.
// Read once the control and its users' handlers are built; call refresh() after connecting later.
class TapHandlers : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QObject *target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(bool tap READ tap NOTIFY handlersChanged)
    Q_PROPERTY(bool longPress READ longPress NOTIFY handlersChanged)

public:
    explicit TapHandlers(QObject *parent = nullptr) : QObject(parent) {}

    QObject *target() const { return m_target; }
    void setTarget(QObject *target);
    bool tap() const { return m_tap; }
    bool longPress() const { return m_longPress; }

    Q_INVOKABLE void refresh();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void targetChanged();
    void handlersChanged();

private:
    QPointer<QObject> m_target;
    bool m_complete = false;
    bool m_tap = false;
    bool m_longPress = false;
};

namespace SettingsButtonKind {
Q_NAMESPACE
QML_ELEMENT
enum Value { Plain, Filled, Danger };
Q_ENUM_NS(Value)
} // namespace SettingsButtonKind
