#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>

class QSGNode;

// The statistics charts' scene-graph nodes: shapes drawn by a small material from their outlines,
// so a chart costs a few vertices at each frame's sync rather than an image painted and uploaded.

// The milestone ring over a box of `size` at the item's origin: the full track circle, then the
// arc of `sweepDegrees` clockwise from twelve o'clock with round caps over it; `stroke` wide,
// centred on the circle of radius (width - stroke) / 2. Updates `old` (made by this function) or
// makes the node; nullptr when there is nothing to draw.
QSGNode *updateRingNode(QSGNode *old, QSizeF size, double pixelScale, double stroke, double sweepDegrees,
                        const QColor &track, const QColor &arc);

// A box of a chart: its top corners rounded by `topRadius`, its bottom ones by `bottomRadius`.
struct ChartBox {
    QRectF rect;
    double topRadius = 0;
    double bottomRadius = 0;
    QColor colour;
};

// The boxes in order, each over the ones before. Updates `old` (made by this function) or makes
// the node; nullptr when there is nothing to draw.
QSGNode *updateBoxesNode(QSGNode *old, const QList<ChartBox> &boxes, double pixelScale);
