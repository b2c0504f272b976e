#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Time texts of the player's controls.
class PlayerFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static PlayerFormat *create(QQmlEngine *, QJSEngine *);
    // "4:05", "1:02:03"; 0:00 for none or less.
    Q_INVOKABLE static QString clock(double seconds);
};
