/*
 * Paints a single arc from a colour, a stroke width and two angles. A setter given a new value
 * stores it, emits changed() and schedules a repaint with update(); an equal value does neither,
 * so bindings that repeat a value cost no painting.
 */
#include "core/widgets/spinner_arc.h"

#include <QPainter>

SpinnerArc::SpinnerArc(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void SpinnerArc::setColor(const QColor &c)
{
    if (m_color == c)
        return;
    m_color = c;
    emit changed();
    update();
}

void SpinnerArc::setStrokeWidth(double w)
{
    if (m_strokeWidth == w)
        return;
    m_strokeWidth = w;
    emit changed();
    update();
}

void SpinnerArc::setStartAngle(double a)
{
    if (m_start == a)
        return;
    m_start = a;
    emit changed();
    update();
}

void SpinnerArc::setSpanAngle(double a)
{
    if (m_span == a)
        return;
    m_span = a;
    emit changed();
    update();
}

void SpinnerArc::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    // The pen is centred on its path: a stroke of 2 in a 24 × 24 box needs a 22 × 22 rectangle
    // starting at 1, 1.
    const double inset = m_strokeWidth / 2;
    const QRectF r = QRectF(0, 0, width(), height()).adjusted(inset, inset, -inset, -inset);
    painter->setPen(QPen(m_color, m_strokeWidth, Qt::SolidLine, Qt::FlatCap));
    // Angles run clockwise from 12 o'clock here; QPainter counts in 1/16 degree, anticlockwise
    // from 3 o'clock.
    painter->drawArc(r, int((90 - m_start) * 16), int(-m_span * 16));
}

#include "moc_spinner_arc.cpp"
