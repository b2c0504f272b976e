#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The Google "G": four arcs and the bar, 18 × 18 unless sized otherwise. It is painted once
// for its size and never again.
class GoogleMark : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr double kSide = 18;

    explicit GoogleMark(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
};
