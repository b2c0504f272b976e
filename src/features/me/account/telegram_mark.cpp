/*
 * Paints the paper-plane mark as a single filled path, laid out in 24-unit coordinates and scaled
 * to the item when it is drawn.
 */
#include "features/me/account/telegram_mark.h"

#include <QPainter>
#include <QPainterPath>

TelegramMark::TelegramMark(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setImplicitSize(19, 19);
    setAntialiasing(true);
}

void TelegramMark::paint(QPainter *painter)
{
    // The plane: a wide wing pointing up-right, the folded underside and the short tail, one
    // outline with softened corners.
    QPainterPath plane;
    plane.moveTo(2.6, 11.2);
    plane.quadTo(2.0, 10.5, 2.9, 10.0);
    plane.lineTo(19.9, 3.4);
    plane.quadTo(21.3, 2.9, 21.0, 4.4);
    plane.lineTo(18.2, 19.0);
    plane.quadTo(17.9, 20.4, 16.6, 19.6);
    plane.lineTo(12.2, 16.3);
    plane.lineTo(9.9, 18.5);
    plane.quadTo(9.3, 19.0, 9.2, 18.2);
    plane.lineTo(9.0, 14.6);
    plane.lineTo(17.0, 7.3);
    plane.quadTo(17.4, 6.8, 16.8, 7.0);
    plane.lineTo(7.1, 13.2);
    plane.closeSubpath();

    painter->setRenderHint(QPainter::Antialiasing);
    // Only the width sets the scale, and it applies to both axes: at 48 wide it is 2, so the point
    // (18.2, 19.0) lands at (36.4, 38.0).
    const qreal scale = width() / 24.0;
    painter->scale(scale, scale);
    painter->fillPath(plane, QColor(0xFF229ED9));
}

#include "moc_telegram_mark.cpp"
