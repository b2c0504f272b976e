import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The look of the round translucent overlay button alone: disc, shadow and glyph, with no input
// of its own. Posters show many of these at once and take input on one of them at a time;
// OverlayCircleButton puts a press target around one. `busy` hides the glyph: a face that can be
// busy holds an OverlayFaceSpinner.
Rectangle {
    id: root
    // Icon data (see Icons).
    property var glyph: []
    property real size: 34
    property real iconSize: 16
    // Unset (transparent) means the default: white at 0.85 for the glyph, white for the spinner.
    property color iconColor: "transparent"
    property bool busy: false

    readonly property bool hasIconColor: iconColor.a > 0
    width: size
    height: size
    radius: size / 2
    color: Qt.rgba(0, 0, 0, 0.5)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.15)

    // Below the disc (a child drawn under its parent), in the disc's own coordinates; the disc's
    // scale and opacity already reach it.
    BoxShadow {
        z: -1
        target: root
        x: offsetX - margin
        y: offsetY - margin
        scale: 1
        opacity: 1
        visible: true
        cornerRadius: root.size / 2
        shadowColor: "#57000000"
        offsetY: 8
        blurRadius: 20
    }
    AppIcon {
        objectName: "overlayGlyph"
        anchors.centerIn: parent
        visible: !root.busy
        icon: root.glyph
        size: root.iconSize
        strokeWidth: 1.8
        color: root.hasIconColor ? root.iconColor : Qt.rgba(1, 1, 1, 0.85)
    }
}
