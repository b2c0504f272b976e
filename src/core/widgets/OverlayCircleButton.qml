import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The dark translucent round button that sits on posters and backdrops. `busy` swaps the glyph
// for a spinner but does not block taps: callers ignore taps while busy.
Tactile {
    id: root
    // Icon data (see Icons); `icon` is the toolkit button's own.
    property var glyph: []
    property real size: 34
    property real iconSize: 16
    // Unset (transparent) means the default: white at 0.85 for the glyph, white for the spinner.
    property color iconColor: "transparent"
    property bool busy: false

    readonly property bool hasIconColor: iconColor.a > 0
    width: size
    height: size
    pressedScale: 0.9
    focusRadius: size / 2

    BoxShadow {
        target: disc
        cornerRadius: root.size / 2
        shadowColor: "#57000000"
        offsetY: 8
        blurRadius: 20
    }
    Rectangle {
        id: disc
        width: root.size
        height: root.size
        radius: root.size / 2
        color: Qt.rgba(0, 0, 0, 0.5)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.15)

        // Made only while busy: posters carry several of these buttons, and a spinner that
        // never turns should cost them nothing.
        Loader {
            anchors.centerIn: parent
            active: root.busy
            sourceComponent: Spinner {
                objectName: "overlaySpinner"
                size: root.iconSize
                strokeWidth: 1.8
                color: root.hasIconColor ? root.iconColor : "white"
            }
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
}
