/*
 * Paints round payment marks from shapes in code and wraps them in a Qt Quick item. paintPayMark
 * scales the painter from a 32-unit canvas to the width asked for, fills the disc with
 * payMarkColor and passes on to one function per mark, so the glyph coordinates are canvas units
 * with (16, 16) as the centre. The glyph functions may change pen and brush freely, because
 * paintPayMark saves and restores the painter around them. PayMarkIcon keeps the chosen mark and
 * calls paintPayMark from its paint().
 */
#include "features/premium/widgets/payment_marks.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

constexpr double kCanvas = 32;
const QColor kGlyph = Qt::white;

QPen strokePen(double width, const QColor &colour = kGlyph)
{
    // Flat caps end a stroke exactly at its last point; a shape that wants rounded ends has to set
    // the cap itself, as the curve in paintUsdc does.
    QPen pen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    return pen;
}

void fillPolygon(QPainter &p, std::initializer_list<QPointF> points, const QBrush &brush)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    // fillPath and strokePath use the brush or pen passed to them and ignore the painter's own;
    // drawEllipse does not.
    p.fillPath(path, brush);
}

void diamond(QPainter &p, double cx, double cy, double r, const QBrush &brush)
{
    fillPolygon(p, {{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}}, brush);
}

// A circular arc of radius r from the path's current point to `to`, turning clockwise on screen
// (the shorter way round).
void clockwiseArcTo(QPainterPath &path, QPointF to, double r)
{
    // Finds the circle's centre from the chord, then lets arcTo draw the arc. The end point must
    // differ from the current one, since the chord's length is a divisor below.
    const QPointF from = path.currentPosition();
    const QPointF mid = (from + to) / 2;
    const QPointF chord = to - from;
    const double length = std::hypot(chord.x(), chord.y());
    const double half = length / 2;
    // Distance from the chord's middle to the centre. It is zero for a half circle, as in paintBtc
    // where a chord of 4.8 meets a radius of 2.4; max keeps a rounding error from giving the root
    // of a negative number.
    const double rise = std::sqrt(std::max(0.0, r * r - half * half));
    // Clockwise on screen (y down): the centre lies to the right of the direction of travel's left.
    const QPointF normal(chord.y() / length, -chord.x() / length);
    const QPointF centre = mid - normal * rise;
    const auto degrees = [&](QPointF pt) {
        // Qt's angles turn anticlockwise on screen.
        return -std::atan2(pt.y() - centre.y(), pt.x() - centre.x()) * 180.0 / std::numbers::pi;
    };
    const double start = degrees(from);
    double sweep = degrees(to) - start;
    // Clockwise is negative for arcTo, so the sweep is brought into (-360, 0]: from -170 to 170
    // the difference is 340, which becomes -20. From the top of a half circle at 90 to its foot at
    // -90 it is -180 at once.
    while (sweep > 0)
        sweep -= 360;
    while (sweep <= -360)
        sweep += 360;
    path.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), start, sweep);
}

// One PayPal letter P: a slanted stem and its bowl.
void paypalP(QPainter &p, double x, double y, const QColor &colour)
{
    QPainterPath stem;
    stem.moveTo(x, y);
    stem.lineTo(x - 1.2, y + 11.8);
    QPainterPath bowl;
    bowl.moveTo(x, y + 0.8);
    bowl.lineTo(x + 2.6, y + 0.8);
    clockwiseArcTo(bowl, {x + 1.7, y + 5.8}, 2.6);
    // Ends on the stem's middle line: 5.8 down, the stem has moved 1.2 * 5.8 / 11.8, about 0.6, to
    // the left.
    bowl.lineTo(x - 0.6, y + 5.8);
    p.strokePath(stem, strokePen(2.3, colour));
    p.strokePath(bowl, strokePen(2.3, colour));
}

void paintUsdt(QPainter &p, const QBrush &white)
{
    p.fillRect(QRectF(8.6, 8.2, 14.8, 3.6), white);
    p.fillRect(QRectF(14.2, 8.2, 3.6, 16.2), white);
    p.setPen(strokePen(1.7));
    // The painter still holds the disc colour as its brush, which would fill the ring and cover
    // part of the stem.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 15.6), 6.4, 2.4);
}

void paintUsdc(QPainter &p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(1.9));
    p.drawEllipse(QPointF(16, 16), 9.8, 9.8);
    QPainterPath bar;
    bar.moveTo(16, 9.4);
    bar.lineTo(16, 22.6);
    p.strokePath(bar, strokePen(1.5));
    QPainterPath s;
    s.moveTo(19.2, 12.6);
    s.cubicTo(17.6, 10.6, 12.4, 10.8, 12.6, 13.8);
    s.cubicTo(12.8, 16.4, 19.4, 15.4, 19.4, 18.3);
    s.cubicTo(19.4, 21.4, 14.2, 21.6, 12.8, 19.4);
    QPen round = strokePen(1.7);
    round.setCapStyle(Qt::RoundCap);
    p.strokePath(s, round);
}

void paintBtc(QPainter &p, const QBrush &white)
{
    p.fillRect(QRectF(11.2, 9.4, 2.6, 13.2), white);
    QPainterPath bowls;
    // The bowls start at 12.6, inside the stem that spans 11.2 to 13.8, so no gap shows where they
    // join.
    bowls.moveTo(12.6, 10.6);
    bowls.lineTo(17.0, 10.6);
    clockwiseArcTo(bowls, {17.0, 15.4}, 2.4);
    bowls.lineTo(12.6, 15.4);
    bowls.moveTo(12.6, 15.4);
    bowls.lineTo(17.4, 15.4);
    clockwiseArcTo(bowls, {17.4, 21.0}, 2.8);
    bowls.lineTo(12.6, 21.0);
    p.strokePath(bowls, strokePen(2.4));
    QPainterPath ticks;
    for (double x : {13.8, 16.6}) {
        ticks.moveTo(x, 7.2);
        ticks.lineTo(x, 9.6);
        ticks.moveTo(x, 22.4);
        ticks.lineTo(x, 24.8);
    }
    p.strokePath(ticks, strokePen(1.8));
}

void paintEth(QPainter &p)
{
    QColor upper = kGlyph;
    // Partly transparent white lets the disc tint the two facets differently. They stay 1.4 to 1.5
    // units apart, as an overlap would show up brighter.
    upper.setAlphaF(0.9);
    QColor lower = kGlyph;
    lower.setAlphaF(0.62);
    fillPolygon(p, {{16, 6.2}, {22, 16.2}, {16, 19.6}, {10, 16.2}}, upper);
    fillPolygon(p, {{10, 17.6}, {16, 21.1}, {22, 17.6}, {16, 25.8}}, lower);
}

void paintSol(QPainter &p)
{
    // One gradient in canvas coordinates serves all three bars, so the colour runs on from bar to
    // bar instead of starting afresh in each.
    QLinearGradient gradient(QPointF(8, 24), QPointF(24, 8));
    gradient.setColorAt(0, QColor::fromRgba(0xFF00FFA3));
    gradient.setColorAt(1, QColor::fromRgba(0xFFDC1FFF));
    const QBrush brush(gradient);
    constexpr double h = 2.6;
    fillPolygon(p, {{8, 10}, {21.6, 10}, {24, 10 + h}, {10.4, 10 + h}}, brush);
    for (double top : {14.7, 19.4})
        fillPolygon(p, {{10.4, top}, {24, top}, {21.6, top + h}, {8, top + h}}, brush);
}

void paintTon(QPainter &p)
{
    QPainterPath triangle;
    triangle.moveTo(9.4, 10.4);
    triangle.lineTo(22.6, 10.4);
    triangle.lineTo(16, 23.2);
    triangle.closeSubpath();
    p.strokePath(triangle, strokePen(2.2));
    QPainterPath line;
    line.moveTo(16, 11.6);
    line.lineTo(16, 21.4);
    p.strokePath(line, strokePen(2.0));
}

void paintTrx(QPainter &p, const QBrush &white)
{
    // The larger part runs along the top from the left corner to the upper right, then down the
    // right edge to the lower tip; the smaller one closes the left edge.
    fillPolygon(p, {{8.4, 8.8}, {24, 12.6}, {15.4, 24.2}, {14.2, 22.6}, {21.2, 13.6}, {10.9, 11}}, white);
    fillPolygon(p, {{8.4, 8.8}, {10.9, 11}, {14.2, 22.6}, {15.4, 24.2}}, white);
}

void paintBnb(QPainter &p, const QBrush &white)
{
    // Leaves 0.9 units between the middle diamond and each outer one: 5.4 - 2.4 - 2.1.
    constexpr double offset = 5.4;
    for (const QPointF c : {QPointF(16, 16 - offset), QPointF(16, 16 + offset), QPointF(16 - offset, 16),
                            QPointF(16 + offset, 16)})
        diamond(p, c.x(), c.y(), 2.4, white);
    diamond(p, 16, 16, 2.1, white);
}

void paintPayPal(QPainter &p)
{
    paypalP(p, 12.4, 9.4, kGlyph);
    paypalP(p, 16.4, 11.6, QColor::fromRgba(0xFF009CDE));
}

void paintCard(QPainter &p)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(7, 10, 18, 12), 2, 2);
    p.fillPath(body, QColor::fromRgba(0xFFF5F5F7));
    // The band can run the body's full width unclipped, because the rounded corners end at y = 12,
    // just above it.
    p.fillRect(QRectF(7, 12.4, 18, 2.6), QColor::fromRgba(0xFF63636A));
    p.fillRect(QRectF(9.2, 18.2, 5, 1.6), QColor::fromRgba(0xFFA1A1A8));
    p.fillRect(QRectF(15.2, 18.2, 3.6, 1.6), QColor::fromRgba(0xFFC9C9CF));
}

} // namespace

QColor payMarkColor(PayMark::Value mark)
{
    switch (mark) {
    case PayMark::Usdt:
        return QColor::fromRgba(0xFF26A17B);
    case PayMark::Usdc:
        return QColor::fromRgba(0xFF2775CA);
    case PayMark::Btc:
        return QColor::fromRgba(0xFFF7931A);
    case PayMark::Eth:
        return QColor::fromRgba(0xFF627EEA);
    case PayMark::Sol:
        return QColor::fromRgba(0xFF000000);
    case PayMark::Ton:
        return QColor::fromRgba(0xFF0098EA);
    case PayMark::Trx:
        return QColor::fromRgba(0xFFFF001F);
    case PayMark::Bnb:
        return QColor::fromRgba(0xFFF3BA2F);
    case PayMark::PayPal:
        return QColor::fromRgba(0xFF003087);
    // Shares the grey below with values outside the enum. Without a default, compilers can warn
    // when a new mark lacks a case.
    case PayMark::Card:
        break;
    }
    return QColor::fromRgba(0xFF3D3D42);
}

void paintPayMark(QPainter &p, PayMark::Value mark, double width)
{
    if (width <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(width / kCanvas, width / kCanvas);
    const QBrush white(kGlyph);
    // The disc already touches the canvas edges at 0 and 32; an outline would push it past them.
    p.setPen(Qt::NoPen);
    p.setBrush(payMarkColor(mark));
    p.drawEllipse(QPointF(16, 16), 16, 16);
    switch (mark) {
    case PayMark::Usdt:
        paintUsdt(p, white);
        break;
    case PayMark::Usdc:
        paintUsdc(p);
        break;
    case PayMark::Btc:
        paintBtc(p, white);
        break;
    case PayMark::Eth:
        paintEth(p);
        break;
    case PayMark::Sol:
        paintSol(p);
        break;
    case PayMark::Ton:
        paintTon(p);
        break;
    case PayMark::Trx:
        paintTrx(p, white);
        break;
    case PayMark::Bnb:
        paintBnb(p, white);
        break;
    case PayMark::PayPal:
        paintPayPal(p);
        break;
    case PayMark::Card:
        paintCard(p);
        break;
    }
    p.restore();
}

PayMarkIcon::PayMarkIcon(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

void PayMarkIcon::setMark(int mark)
{
    // The check takes Usdt as the first and Card as the last enumerator, so a new mark belongs
    // between them. A number outside is dropped: the old mark stays and no signal is sent.
    if (mark < PayMark::Usdt || mark > PayMark::Card || mark == m_mark)
        return;
    m_mark = mark;
    emit markChanged();
    update();
}

void PayMarkIcon::setSize(double size)
{
    if (size == m_size || size < 0)
        return;
    m_size = size;
    setImplicitSize(size, size);
    emit sizeChanged();
}

void PayMarkIcon::paint(QPainter *painter)
{
    // Uses the item's real width, which an explicit width or a layout can make different from
    // m_size. The cast relies on the range check in setMark, the one place where m_mark changes.
    paintPayMark(*painter, PayMark::Value(m_mark), width());
}

#include "moc_payment_marks.cpp"
