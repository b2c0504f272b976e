#pragma once

#include <QJSValue>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
#include <QQuickItem>

// The settings kit's one operation: confirmDestructive asks before a destructive action.
// `onAnswer` gets true only for the confirm action; Cancel, a tap outside and Esc give false.
class SettingsKit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static SettingsKit *create(QQmlEngine *, QJSEngine *);
    Q_INVOKABLE QQuickItem *confirmDestructive(QQuickItem *context, const QString &title, const QString &message,
                                              const QString &confirmLabel, const QJSValue &onAnswer = {});

private:
    SettingsKit() = default;
};
