import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A round, dark, see-through button on the hero card.
Tactile {
    id: root
    property var glyph: []
    width: 36
    height: 36
    pressedScale: 0.9
    focusRadius: 18
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(0, 0, 0, 0.2)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.15)
    }
    AppIcon { anchors.centerIn: parent; icon: root.glyph; size: 16; strokeWidth: 1.9; color: "white" }
}
