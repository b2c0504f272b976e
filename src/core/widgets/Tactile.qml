import QtQuick
import QtQuick.Templates as T
import Quintaro.Widgets
import Quintaro.Theme

// A button of any look: it shrinks a little while pressed and springs back (there are no ink
// ripples). The whole area takes part in hit testing, transparent parts included. Tab reaches
// it (a click does not take the focus from a text field), the theme's focus ring shows where
// the keyboard is, Space, Enter and Return tap it, and the menu key or Shift+F10 is its long
// press. Handlers: onTap (click or key), onLongPress (long press, secondary click or menu key).
T.AbstractButton {
    id: root
    property real pressedScale: 0.955
    // The focus ring follows the control's corners: a pill or a disc sets height / 2. A control
    // whose own look shows the focus turns the ring off.
    property real focusRadius: 8
    property bool focusRing: true
    readonly property bool hasTap: handlers.tap
    readonly property bool hasActions: handlers.tap || handlers.longPress
    default property alias content: holder.data

    signal tap()
    signal longPress()

    focusPolicy: Qt.TabFocus
    // Items behind keep their hover, as they had with the bare pointer area.
    hoverEnabled: false
    // Held by the pointer (below) or by Space.
    down: area.pressed || pressed
    Accessible.role: Accessible.Button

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
    scale: down && !Motion.animationsOff ? pressedScale : 1
    Behavior on scale {
        enabled: !Motion.animationsOff
        NumberAnimation {
            duration: 130
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.22, 0.61, 0.36, 1.0, 1.0, 1.0]
        }
    }

    // Space comes through the button's own handling. Its hold is not taken: a slow Space press
    // is still a tap (the menu key is the keyboard's long press).
    onClicked: root.tap()
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()
    Keys.onPressed: (event) => {
        const menu = event.key === Qt.Key_Menu
                     || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))
        if (menu)
            root.longPress()
        event.accepted = menu
    }

    TapHandlers {
        id: handlers
        target: root
    }

    // The pointer is handled here rather than by the button: its hold time and secondary click
    // are ours.
    MouseArea {
        id: area
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        pressAndHoldInterval: 500
        cursorShape: root.hasActions ? Qt.PointingHandCursor : undefined
        property bool heldLong: false
        onPressed: heldLong = false
        // Only a control with a long-press handler trades its tap for it; elsewhere a slow
        // press is still a tap (a hold left unaccepted lets the click through).
        onPressAndHold: (mouse) => {
            if (mouse.button === Qt.LeftButton && handlers.longPress) {
                heldLong = true
                root.longPress()
            } else {
                mouse.accepted = false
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
    Rectangle {
        objectName: "focusRing"
        readonly property real outset: AppTheme.focusRingGap + AppTheme.focusRingWidth
        visible: root.focusRing && root.visualFocus
        x: -outset
        y: -outset
        width: root.width + 2 * outset
        height: root.height + 2 * outset
        radius: root.focusRadius > 0 ? root.focusRadius + outset : 0
        color: "transparent"
        border.width: AppTheme.focusRingWidth
        border.color: AppTheme.focusRingColor
    }
}
