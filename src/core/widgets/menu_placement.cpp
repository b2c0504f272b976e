#include "core/widgets/menu_placement.h"

#include <algorithm>

namespace {
constexpr double kGap = 8;           // from the anchor and from the window edges
constexpr double kNarrowRoom = 190;  // less room than this to the right: align right
constexpr double kRoomBelowEnough = 200;
constexpr double kMinHeight = 120;
constexpr double kMaxHeightShare = 0.7;
} // namespace

MenuPlacement MenuPlacement::place(const QRectF &anchor, QSizeF overlay, double insetTop, double insetBottom)
{
    const double H = overlay.height();
    const double W = overlay.width();
    MenuPlacement p;
    const double roomBelow = H - anchor.bottom() - insetBottom - kGap;
    const double roomAbove = anchor.top() - insetTop - kGap;
    p.below = roomBelow >= kRoomBelowEnough || roomBelow >= roomAbove;
    p.rightAligned = W - anchor.left() - kGap < kNarrowRoom;

    // std::clamp needs lo <= hi; a window narrower than 17 px keeps the low bound.
    auto clampEdge = [&](double v) { return std::max(kGap, std::min(v, W - 9)); };
    p.edge = p.rightAligned ? clampEdge(W - anchor.right()) : clampEdge(anchor.left());
    p.verticalEdge = p.below ? anchor.bottom() + kGap : H - anchor.top() + kGap;

    p.minWidth = anchor.width() >= kNarrowRoom ? anchor.width() : 0;
    p.maxWidth = std::max(W - p.edge - kGap, p.minWidth);
    // When 0.7·H drops under 120 (a window lower than ~172 px) the floor of 120 wins, so a row
    // or two stay reachable.
    const double room = (p.below ? roomBelow : roomAbove) - kGap;
    p.maxHeight = std::max(kMinHeight, std::min(room, kMaxHeightShare * H));
    return p;
}

QRectF MenuPlacement::panelRect(QSizeF panel, QSizeF overlay) const
{
    const double x = rightAligned ? overlay.width() - edge - panel.width() : edge;
    const double y = below ? verticalEdge : overlay.height() - verticalEdge - panel.height();
    return QRectF(QPointF(x, y), panel);
}

#include "moc_menu_placement.cpp"
