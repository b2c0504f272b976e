/*
 * Paints a ring of four coloured arcs and a horizontal bar, scaled to the item's shorter side and
 * placed from the top left corner.
 */
#include "features/auth/google_mark.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <numbers>

namespace {

struct Arc {
    QRgb color;
    double start; // radians, clockwise on screen from the positive x axis
    double sweep; // radians; negative runs anticlockwise on screen
};

constexpr QRgb kBlue = 0xFF4285F4;
// Each arc starts about where the one before ends. The last stops at 1.75 - 1.4 = 0.35, leaving a
// gap on the right from -0.35 to 0.35 for the bar.
constexpr std::array<Arc, 4> kArcs{{
    {kBlue, -0.35, -1.2},
    {0xFFEA4335, -1.55, -1.5},
    {0xFFFBBC05, -3.05, -1.5},
    {0xFF34A853, 1.75, -1.4},
}};

double toQtDegrees(double radians)
{
    // Qt's angles turn anticlockwise on screen.
    return -radians * 180.0 / std::numbers::pi;
}

} // namespace

GoogleMark::GoogleMark(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setImplicitSize(kSide, kSide);
    setAntialiasing(true);
}

void GoogleMark::paint(QPainter *painter)
{
    const double s = std::min(width(), height());
    if (s <= 0)
        return;
    const double w = 0.24 * s;
    // Half the stroke lies outside the path, so the ring's outer edge just touches the box: a side
    // of 18 gives w = 4.32 and r = 6.84.
    const double r = s / 2 - w / 2;
    const QRectF circle(s / 2 - r, s / 2 - r, 2 * r, 2 * r);
    painter->setRenderHint(QPainter::Antialiasing);
    for (const Arc &arc : kArcs) {
        QPainterPath path;
        path.arcMoveTo(circle, toQtDegrees(arc.start));
        path.arcTo(circle, toQtDegrees(arc.start), toQtDegrees(arc.sweep));
        painter->strokePath(path, QPen(QColor::fromRgba(arc.color), w, Qt::SolidLine, Qt::FlatCap));
    }
    painter->fillRect(QRectF(s / 2, s / 2 - w / 2, (s - 0.2 * w) - s / 2, w), QColor::fromRgba(kBlue));
}

#include "moc_google_mark.cpp"
