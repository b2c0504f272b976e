import QtQuick
import Qt5Compat.GraphicalEffects

// The page behind the overlay, captured once when the overlay opens, at half resolution, and
// blurred for the backdrop and the panel. Nothing here follows the page afterwards, so a search
// never re-renders what lies behind it. Without a GL scene graph there is no blur: the callers
// draw their flat colours alone.
Item {
    id: root
    // The overlay's layer: everything of the window beneath it is captured.
    property real layerZ: 0
    readonly property bool effects: GraphicsInfo.api !== GraphicsInfo.Software
    readonly property Item capture: capture

    property var layers: []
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
    // Called as the overlay opens, once it lies in the window.
    function capturePage() {
        if (effects)
            layers = layersBelow()
    }

    Item {
        id: capture
        width: root.width
        height: root.height
        visible: false
        Repeater {
            model: root.layers
            ShaderEffectSource {
                required property Item modelData
                width: capture.width
                height: capture.height
                sourceItem: modelData
                live: false
                hideSource: false
                textureSize: Qt.size(Math.max(1, Math.round(width / 2)), Math.max(1, Math.round(height / 2)))
                sourceRect: {
                    const origin = modelData.mapFromItem(null, 0, 0)
                    return Qt.rect(origin.x, origin.y, capture.width, capture.height)
                }
            }
        }
    }
}
