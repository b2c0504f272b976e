import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// Animates a two-state mark with a short overshoot when it changes. The content binds to `t`
// (0 off … 1 on while the state changes) to blend its look.
Item {
    id: root
    property bool value: false
    property real amplitude: 0.18
    readonly property real t: curve.t
    readonly property real popScale: curve.scale
    default property alias content: holder.data

    // From the content's own sizes (not its geometry, which may follow this item).
    implicitWidth: {
        let w = 0
        for (let i = 0; i < holder.children.length; ++i)
            w = Math.max(w, holder.children[i].implicitWidth)
        return w
    }
    implicitHeight: {
        let h = 0
        for (let i = 0; i < holder.children.length; ++i)
            h = Math.max(h, holder.children[i].implicitHeight)
        return h
    }

    TogglePopCurve {
        id: curve
        value: root.value
        amplitude: root.amplitude
        animationsOff: Motion.animationsOff
    }
    Item {
        id: holder
        anchors.fill: parent
        scale: curve.scale
    }
}
