import QtQuick
import Quintaro.Widgets

// A soft shadow under `target`, a sibling declared after it (pre-rendered and shared between
// equal boxes; a live blur per control would cost a render pass each).
Image {
    id: root
    property Item target
    property real cornerRadius: 0
    property color shadowColor: "#57000000"
    property real offsetX: 0
    property real offsetY: 0
    property real blurRadius: 0
    property real spread: 0

    readonly property real boxWidth: target ? target.width : 0
    readonly property real boxHeight: target ? target.height : 0
    readonly property real margin: ShadowSource.margin(blurRadius, spread)
    x: (target ? target.x : 0) + offsetX - margin
    y: (target ? target.y : 0) + offsetY - margin
    width: Math.ceil(boxWidth + 2 * margin)
    height: Math.ceil(boxHeight + 2 * margin)
    scale: target ? target.scale : 1
    opacity: target ? target.opacity : 1
    visible: target ? target.visible : false
    cache: true
    smooth: true
    source: ShadowSource.url(boxWidth, boxHeight, cornerRadius, blurRadius, spread, shadowColor)
}
