#pragma once

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
#include <QQuickItem>

// Whether the window is laid out wide (sidebar beside an inner navigator) or narrow (a floating
// dock). The root view publishes it; views that adapt to the layout read it.
class DesktopShell : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool wide READ wide WRITE setWide NOTIFY wideChanged)

public:
    static constexpr double kWideFrom = 900;

    static DesktopShell &instance();
    static DesktopShell *create(QQmlEngine *, QJSEngine *);

    // The layout a window of this logical width gets.
    Q_INVOKABLE static bool wideFor(double width) { return width >= kWideFrom; }
    static bool wideFor(QSizeF size) { return wideFor(size.width()); }
    // Whether the view is laid out wide; false before any root view published its layout.
    Q_INVOKABLE static bool of(QQuickItem *) { return instance().wide(); }

    bool wide() const { return m_wide; }
    void setWide(bool wide);

signals:
    void wideChanged();

private:
    DesktopShell() = default;
    bool m_wide = false;
};

// The bottom space a scrolling screen keeps free for the floating dock of the narrow layout.
class DockMetrics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double clearance READ clearance NOTIFY clearanceChanged)

public:
    static constexpr double kNarrowClearance = 92;

    static DockMetrics *create(QQmlEngine *, QJSEngine *);

    static double clearanceFor(bool wide) { return wide ? 0 : kNarrowClearance; }
    Q_INVOKABLE static double clearanceFor(QQuickItem *) { return clearanceFor(DesktopShell::instance().wide()); }
    double clearance() const { return clearanceFor(DesktopShell::instance().wide()); }

signals:
    void clearanceChanged();

private:
    DockMetrics();
};
