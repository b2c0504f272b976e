import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Player

// A seek button of the player's transport: the arrow with "10" inside; its tooltip on hover.
Tactile {
    id: seek
    // Something of the screen lies over the button: its tooltip stays hidden.
    property bool covered: false
    property var glyph: []
    property string tooltip
    implicitWidth: 56
    implicitHeight: 56
    pressedScale: 0.9
    focusPolicy: Qt.NoFocus
    focusRadius: height / 2
    AppToolTip {
        visible: seekHover.hovered && !seek.covered
        text: tooltip
    }
    HoverHandler { id: seekHover }
    AppIcon { anchors.centerIn: parent; icon: seek.glyph; size: 40; color: "white" }
    AppText {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 1
        text: "10"
        font: AppTypography.body(11, { weight: 700 })
        color: "white"
    }
}
