import QtQuick

// A rounded square filled with the amber gradient from its upper left to its lower right; the
// avatars lay their tile over it, leaving a ring.
Canvas {
    id: root
    property real radius: 22
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const g = ctx.createLinearGradient(0, 0, width, height)
        g.addColorStop(0, "#FDE68A")
        g.addColorStop(0.5, "#F59E0B")
        g.addColorStop(1, "#78350F")
        ctx.fillStyle = g
        const r = Math.min(radius, width / 2, height / 2)
        ctx.beginPath()
        ctx.moveTo(r, 0)
        ctx.arcTo(width, 0, width, height, r)
        ctx.arcTo(width, height, 0, height, r)
        ctx.arcTo(0, height, 0, 0, r)
        ctx.arcTo(0, 0, width, 0, r)
        ctx.closePath()
        ctx.fill()
    }
}
