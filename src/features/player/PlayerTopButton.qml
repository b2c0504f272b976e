import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Player

// A top-bar button of the player: a white stroke icon, on a dark disc when filled; its tooltip
// after 400 ms.
Tactile {
    id: top
    // Something of the screen lies over the button: its tooltip stays hidden.
    property bool covered: false
    property var glyph: []
    property string label
    property string tooltip
    property bool filled: false
    property color color: "white"
    implicitWidth: 40
    implicitHeight: 40
    pressedScale: 0.9
    focusPolicy: Qt.NoFocus
    focusRadius: height / 2
    Accessible.name: label
    AppToolTip {
        visible: tooltip !== "" && topHover.hovered && !top.covered
        text: tooltip
    }
    HoverHandler { id: topHover }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: top.filled ? Qt.rgba(0, 0, 0, 0.55) : "transparent"
        AppIcon { anchors.centerIn: parent; icon: top.glyph; size: 22; color: top.color }
    }
}
