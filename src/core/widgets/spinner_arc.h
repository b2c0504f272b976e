/*
 * Declares a painted Quick item whose four properties share one changed() signal, so a binding on
 * one of them is evaluated again when another changes.
 */
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// One arc of a circular progress spinner, inset by half its stroke so it stays in its box.
class SpinnerArc : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY changed)
    Q_PROPERTY(double startAngle READ startAngle WRITE setStartAngle NOTIFY changed)
    Q_PROPERTY(double spanAngle READ spanAngle WRITE setSpanAngle NOTIFY changed)

public:
    explicit SpinnerArc(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double w);
    double startAngle() const { return m_start; }
    void setStartAngle(double a);
    double spanAngle() const { return m_span; }
    void setSpanAngle(double a);

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QColor m_color = Qt::white;
    double m_strokeWidth = 2;
    // Degrees clockwise from 12 o'clock; 90 starts the arc at 3 o'clock.
    double m_start = 0;
    // Degrees clockwise from the start; the default 270 from 0 ends at 9 o'clock, and a negative
    // span runs anticlockwise.
    double m_span = 270;
};
