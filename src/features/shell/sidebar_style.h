#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The fill shared by the sidebar's rows, its toggle and its account footer.
class SidebarStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static SidebarStyle *create(QQmlEngine *, QJSEngine *);

    // Primary at 16 % when selected, else the foreground at 6 % when hovered, else nothing.
    Q_INVOKABLE static QColor rowFill(bool hovered, bool selected);

private:
    SidebarStyle() = default;
};
