import QtQuick
import Quintaro.Widgets
import Qt5Compat.GraphicalEffects

// What lies behind this item, blurred and clipped to a rounded outline. Captures every layer of
// the window below `layerZ` (the pages, and popups under the toolkit's overlay) for the item's
// own rectangle only.
Item {
    id: root
    property real radius: 11
    property real deviation: 3
    property real layerZ: 0
    // This item's rectangle in window coordinates (unscaled).
    property rect sceneRect
    readonly property real reach: Math.ceil(deviation * 3)

    // The window's layers beneath this one, in drawing order.
    function layersBelow() {
        if (!Window.window)
            return []
        const all = Window.window.contentItem.children
        const out = []
        for (let i = 0; i < all.length; ++i) {
            const layer = all[i]
            if (layer.visible && layer.z < root.layerZ)
                out.push(layer)
        }
        out.sort((a, b) => a.z - b.z)
        return out
    }
    property var layers: []
    Component.onCompleted: layers = layersBelow()

    Item {
        id: capture
        x: -root.reach
        y: -root.reach
        width: root.width + 2 * root.reach
        height: root.height + 2 * root.reach
        visible: false
        Repeater {
            model: root.layers
            ShaderEffectSource {
                required property Item modelData
                width: capture.width
                height: capture.height
                sourceItem: modelData
                live: true
                readonly property point origin: modelData.mapFromItem(null, root.sceneRect.x - root.reach,
                                                                       root.sceneRect.y - root.reach)
                sourceRect: Qt.rect(origin.x, origin.y, capture.width, capture.height)
            }
        }
    }
    Item {
        id: blurred
        anchors.fill: parent
        visible: false
        GaussianBlur {
            x: -root.reach
            y: -root.reach
            width: capture.width
            height: capture.height
            source: capture
            deviation: root.deviation
            radius: root.reach
            samples: 2 * root.reach + 1
        }
    }
    Rectangle {
        id: outline
        anchors.fill: parent
        radius: root.radius
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        source: blurred
        maskSource: outline
    }
}
