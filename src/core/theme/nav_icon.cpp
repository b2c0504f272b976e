/*
 * Draws the navigation marks as stroked outlines in a 24-unit square. navGlyphPath() builds a
 * mark's path from lines, curves and the two helpers above it, and NavIcon::paint() scales the
 * painter so that the square fills the item's size before stroking the path. A setter that sees a
 * new value stores it, signals the change and asks for a repaint; the path is rebuilt on each
 * paint, so there is no cached shape to refresh.
 */
#include "core/theme/nav_icon.h"

#include <QPainter>
#include <QtMath>

namespace {

// A circular arc of radius r from the path's current point to `to`, the short way round in the
// given direction as seen on screen (y down).
void arcTo(QPainterPath &path, QPointF to, double r, bool clockwise)
{
    const QPointF from = path.currentPosition();
    const QPointF mid = (from + to) / 2;
    const QPointF d = to - from;
    // Used as a divisor below, so `to` must differ from the path's current point.
    const double chord = std::hypot(d.x(), d.y());
    // Distance from the chord's midpoint to the centre. For Home's corner from (21, 20) to (20,
    // 21) with radius 1, the chord is 1.414 and the offset 0.707, which puts the centre at (20,
    // 20). The max() keeps rounding on a half circle from giving a negative root.
    const double offset = std::sqrt(std::max(0.0, r * r - chord * chord / 4));
    const QPointF normal(-d.y() / chord, d.x() / chord);
    // On screen (y down) the centre of a clockwise short arc lies to the right of the chord's
    // direction, which is +normal here.
    const QPointF centre = mid + normal * (clockwise ? offset : -offset);
    // The y difference is negated because path angles grow counter-clockwise while y grows
    // downwards.
    auto angle = [&](QPointF p) { return qRadiansToDegrees(std::atan2(-(p.y() - centre.y()), p.x() - centre.x())); };
    // atan2 jumps between 180 and -180, so the raw difference can point the wrong way round: from
    // -90 to 180 gives 270, which the clockwise loop turns into -90.
    double sweep = angle(to) - angle(from);
    // QPainterPath counts positive sweeps counter-clockwise on screen.
    if (clockwise)
        while (sweep > 0)
            sweep -= 360;
    else
        while (sweep < 0)
            sweep += 360;
    path.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), angle(from), sweep);
}

// Moves the outline inwards by h, half the stroke width, so the stroke's outer edge lands on the
// given rectangle. The radius shrinks by the same amount to keep the corners parallel: with h
// 0.75, 2.5 becomes 1.75.
void shrunkRoundRect(QPainterPath &path, QRectF rect, double radius, double h)
{
    const QRectF r = rect.adjusted(h, h, -h, -h);
    const double rr = std::max(0.0, radius - h);
    path.addRoundedRect(r, rr, rr);
}

} // namespace

// Only the Collection mark depends on strokeWidth. A value outside the listed marks gives an empty
// path.
QPainterPath navGlyphPath(NavMark::Value mark, double strokeWidth)
{
    QPainterPath p;
    switch (mark) {
    case NavMark::Home:
        p.moveTo(3, 10.6);
        p.lineTo(12, 4);
        p.lineTo(21, 10.6);
        p.lineTo(21, 20);
        arcTo(p, {20, 21}, 1, true);
        p.lineTo(15.5, 21);
        p.lineTo(15.5, 15);
        p.lineTo(8.5, 15);
        p.lineTo(8.5, 21);
        p.lineTo(4, 21);
        arcTo(p, {3, 20}, 1, true);
        p.closeSubpath();
        break;
    case NavMark::Browse:
        p.addRoundedRect(QRectF(QPointF(4, 4), QPointF(20, 20)), 2.5, 2.5);
        // Each moveTo() starts a new subpath, so the cross is not joined to the frame or to
        // itself.
        p.moveTo(12, 4);
        p.lineTo(12, 20);
        p.moveTo(4, 12);
        p.lineTo(20, 12);
        break;
    case NavMark::Collection: {
        const double h = strokeWidth / 2;
        shrunkRoundRect(p, QRectF(QPointF(7, 3.2), QPointF(17, 6.2)), 1.5, h);
        shrunkRoundRect(p, QRectF(QPointF(4.5, 7.9), QPointF(19.5, 11.3)), 1.7, h);
        shrunkRoundRect(p, QRectF(QPointF(2.5, 12.8), QPointF(21.5, 21)), 2.5, h);
        p.moveTo(9.7, 16.3);
        p.lineTo(14.3, 16.3);
        break;
    }
    case NavMark::Account:
        p.addEllipse(QPointF(12, 8.5), 4, 4);
        p.moveTo(4.5, 20);
        // The two curves meet at (12, 14) with level control points on both sides, which makes the
        // shoulders one smooth line.
        p.cubicTo(4.5, 16.6, 7.9, 14, 12, 14);
        p.cubicTo(16.1, 14, 19.5, 16.6, 19.5, 20);
        break;
    case NavMark::Download:
        p.moveTo(12, 4);
        p.lineTo(12, 14.5);
        p.moveTo(7.75, 10.5);
        p.lineTo(12, 14.75);
        p.lineTo(16.25, 10.5);
        p.moveTo(4.5, 16);
        p.lineTo(4.5, 19);
        // The tray is drawn down, right and up, which turns counter-clockwise on screen, unlike
        // Home's outline.
        arcTo(p, {6.5, 21}, 2, false);
        p.lineTo(17.5, 21);
        arcTo(p, {19.5, 19}, 2, false);
        p.lineTo(19.5, 16);
        break;
    case NavMark::Search:
        p.addEllipse(QPointF(10.75, 10.75), 6.25, 6.25);
        p.moveTo(15.4, 15.4);
        p.lineTo(20, 20);
        break;
    }
    return p;
}

NavIcon::NavIcon(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

void NavIcon::setMark(NavMark::Value mark)
{
    if (m_mark == mark)
        return;
    m_mark = mark;
    emit markChanged();
    update();
}

void NavIcon::setSize(double size)
{
    if (qFuzzyCompare(m_size, size))
        return;
    m_size = size;
    // Layouts that go by the implicit size follow the new size.
    setImplicitSize(size, size);
    emit sizeChanged();
    update();
}

void NavIcon::setStrokeWidth(double width)
{
    if (qFuzzyCompare(m_strokeWidth, width))
        return;
    m_strokeWidth = width;
    emit strokeWidthChanged();
    update();
}

void NavIcon::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void NavIcon::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    // The pen is scaled along with the path: a stroke width of 1.5 at size 48 is drawn 3 units
    // wide.
    painter->scale(m_size / 24.0, m_size / 24.0);
    QPen pen(m_color, m_strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(navGlyphPath(m_mark, m_strokeWidth));
}

#include "moc_nav_icon.cpp"
