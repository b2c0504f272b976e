import QtQuick
import Quintaro.Widgets

// The spinner of a busy OverlayCircleFace, in place of its glyph; made only while busy (a spinner
// that never turns should cost a poster nothing).
Loader {
    id: root
    required property OverlayCircleFace face
    anchors.centerIn: parent
    active: face.busy
    sourceComponent: Spinner {
        objectName: "overlaySpinner"
        size: root.face.iconSize
        strokeWidth: 1.8
        color: root.face.hasIconColor ? root.face.iconColor : "white"
    }
}
