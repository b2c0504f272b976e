import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// Press feedback for any control: it shrinks a little while pressed and springs back (there are
// no ink ripples). The whole area takes part in hit testing, transparent parts included.
// Handlers: onTap (click), onLongPress (long press or secondary click).
TactileBase {
    id: root
    property real pressedScale: 0.955
    readonly property bool pressed: area.pressed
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
    scale: pressed && !Motion.animationsOff ? pressedScale : 1
    Behavior on scale {
        enabled: !Motion.animationsOff
        NumberAnimation {
            duration: 130
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.22, 0.61, 0.36, 1.0, 1.0, 1.0]
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        pressAndHoldInterval: 500
        cursorShape: root.hasActions ? Qt.PointingHandCursor : undefined
        property bool heldLong: false
        onPressed: heldLong = false
        onPressAndHold: (mouse) => {
            if (mouse.button === Qt.LeftButton) {
                heldLong = true
                root.longPress()
            }
        }
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton)
                root.longPress()
            else if (!heldLong)
                root.tap()
        }
    }
    Item {
        id: holder
        anchors.fill: parent
    }
}
