#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The arithmetic of the five-star control: its box, the fill of each star (whole, half or none)
// and the ten hit zones (ratings 1 to 10, half a star each) laid over the whole box.
class StarRatingMath : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr double kGap = 8;

    static StarRatingMath *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE static double boxWidth(double size) { return 5 * size + 32; }
    Q_INVOKABLE static double boxHeight(double size) { return size + 14; }
    // 1 for a full star, 0.5 for any partial fill, 0 for none; star 0 is the leftmost.
    Q_INVOKABLE static double fill(double value, int star);
    // The rating (1 to 10) of the zone under x in a box this wide.
    Q_INVOKABLE static int ratingAt(double x, double width);

private:
    StarRatingMath() = default;
};
