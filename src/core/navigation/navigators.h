#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class Navigator;
class QJSEngine;
class QQmlEngine;
class QQuickItem;

// How a view finds the navigator it lives under: Navigators.of(item) in QML is Navigator::of.
class Navigators : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static Navigators *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE static Navigator *of(QQuickItem *item);
    Q_INVOKABLE static Navigator *rootOf(QQuickItem *item);

private:
    Navigators() = default;
};
