import QtQuick
import Quintaro.Theme

// A press target for rows a list makes many of at once, of plain items: a Tactile is a control,
// which costs several times as much to make. It behaves as a Tactile does: it shrinks a little
// while held, Tab reaches it (a click does not take the focus) and shows the focus ring, Space,
// Enter and Return tap it, the menu key, Shift+F10 and a secondary click are its long press, and
// with `holdIsLongPress` so is a held press (otherwise a slow press is still a tap). What it holds
// is drawn above its pointer area, so buttons inside it take their own presses.
Item {
    id: root
    property real pressedScale: 0.955
    // The focus ring follows the target's corners.
    property real focusRadius: 8
    property bool holdIsLongPress: false
    readonly property bool down: area.pressed || spaceHeld
    property bool spaceHeld: false

    signal tap()
    signal longPress()

    activeFocusOnTab: true
    scale: down && !Motion.animationsOff ? pressedScale : 1
    Behavior on scale {
        enabled: !Motion.animationsOff
        NumberAnimation {
            duration: 130
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.22, 0.61, 0.36, 1.0, 1.0, 1.0]
        }
    }
    Accessible.role: Accessible.Button
    Accessible.focusable: true
    Accessible.onPressAction: root.tap()

    Keys.onPressed: (event) => {
        const menu = event.key === Qt.Key_Menu
                     || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))
        if (event.key === Qt.Key_Space) {
            if (!event.isAutoRepeat)
                spaceHeld = true
        } else if (menu) {
            root.longPress()
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            root.tap()
        } else {
            event.accepted = false
            return
        }
        event.accepted = true
    }
    Keys.onReleased: (event) => {
        if (event.key !== Qt.Key_Space || event.isAutoRepeat || !spaceHeld) {
            event.accepted = false
            return
        }
        spaceHeld = false
        event.accepted = true
        root.tap()
    }
    onActiveFocusChanged: if (!activeFocus) spaceHeld = false

    MouseArea {
        id: area
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        pressAndHoldInterval: 500
        cursorShape: Qt.PointingHandCursor
        property bool heldLong: false
        onPressed: heldLong = false
        onPressAndHold: (mouse) => {
            if (mouse.button === Qt.LeftButton && root.holdIsLongPress) {
                heldLong = true
                root.longPress()
            } else {
                // A slow press is still a click.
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
    // Made only while the keyboard is on it.
    Loader {
        active: root.activeFocus
        z: 1
        readonly property real outset: AppTheme.focusRingGap + AppTheme.focusRingWidth
        x: -outset
        y: -outset
        width: root.width + 2 * outset
        height: root.height + 2 * outset
        sourceComponent: Component {
            Rectangle {
                objectName: "focusRing"
                radius: root.focusRadius > 0 ? root.focusRadius + AppTheme.focusRingGap + AppTheme.focusRingWidth : 0
                color: "transparent"
                border.width: AppTheme.focusRingWidth
                border.color: AppTheme.focusRingColor
            }
        }
    }
}
