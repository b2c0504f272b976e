import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Player

// An action of the player's bottom row: the icon and its label.
Tactile {
    id: action
    property var glyph: []
    property string label
    focusPolicy: Qt.NoFocus
    Accessible.name: label
    Row {
        spacing: 8
        padding: 8
        AppIcon { anchors.verticalCenter: parent.verticalCenter; icon: action.glyph; size: 20; color: "white" }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: action.label
            font: AppTypography.body(13, { weight: 600 })
            color: "white"
        }
    }
}
