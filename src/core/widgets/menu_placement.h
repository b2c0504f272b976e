#pragma once

#include <QMetaType>
#include <QRectF>
#include <QSizeF>

// Where the pop-up menu's panel goes for an anchor rectangle in an overlay of size `overlay`
// (insets: the window's system insets at top and bottom).
struct MenuPlacement {
    Q_GADGET
    Q_PROPERTY(bool below MEMBER below)
    Q_PROPERTY(bool rightAligned MEMBER rightAligned)
    Q_PROPERTY(double edge MEMBER edge)
    Q_PROPERTY(double verticalEdge MEMBER verticalEdge)
    Q_PROPERTY(double minWidth MEMBER minWidth)
    Q_PROPERTY(double maxWidth MEMBER maxWidth)
    Q_PROPERTY(double maxHeight MEMBER maxHeight)

public:
    bool below = true;
    bool rightAligned = false;
    // Left-aligned: the panel's left x. Right-aligned: distance of its right edge from the right.
    double edge = 0;
    // Below: the panel's top y. Above: distance of its bottom edge from the bottom.
    double verticalEdge = 0;
    double minWidth = 0;
    double maxWidth = 0;
    double maxHeight = 0;

    // The panel's rectangle for a panel of the given size within the overlay.
    QRectF panelRect(QSizeF panel, QSizeF overlay) const;

    static MenuPlacement place(const QRectF &anchor, QSizeF overlay, double insetTop = 0, double insetBottom = 0);
};
Q_DECLARE_METATYPE(MenuPlacement)
