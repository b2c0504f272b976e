#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The grid of a "see all" page: columns of a 170 px slot plus a 12 px gap inside 16 px insets,
// never fewer than two, and rows as tall as a poster of the column's width plus its text.
struct SeeAllGridMetrics
{
    int columns = 2;
    double columnWidth = 0;
};

inline constexpr double kRailCardWidth = 153.6;

// From the width of the page's view (the insets are taken off here).
SeeAllGridMetrics seeAllGridMetrics(double viewWidth);
double seeAllRowHeight(double columnWidth, bool withNote);
// The pixels a poster drawn `paintedWidth` wide asks for at a pixel ratio: the painted width
// times the ratio, rounded. Grid cards paint at the rail card's width, whatever their size.
int posterRequestPixels(double paintedWidth, double devicePixelRatio);

class SeeAllMath : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double railCardWidth READ railCardWidth CONSTANT)

public:
    static SeeAllMath *create(QQmlEngine *, QJSEngine *);
    double railCardWidth() const { return kRailCardWidth; }
    Q_INVOKABLE int columns(double viewWidth) const { return seeAllGridMetrics(viewWidth).columns; }
    Q_INVOKABLE double columnWidth(double viewWidth) const { return seeAllGridMetrics(viewWidth).columnWidth; }
    Q_INVOKABLE double rowHeight(double columnWidth, bool withNote) const
    {
        return seeAllRowHeight(columnWidth, withNote);
    }

private:
    SeeAllMath() = default;
};
