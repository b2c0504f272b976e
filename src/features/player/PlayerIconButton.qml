import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A round button of the player's controls: an icon, or a short text when there is no icon.
Tactile {
    id: button
    property var glyph: []
    property string label
    property real size: 40
    signal activated()

    width: button.label !== "" ? labelText.implicitWidth + 24 : size
    height: size
    pressedScale: 0.9
    onTap: button.activated()
    focusRadius: height / 2

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.35)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.15)
        AppIcon {
            anchors.centerIn: parent
            visible: button.label === ""
            icon: button.glyph
            size: 20
            color: "white"
        }
        AppText {
            id: labelText
            anchors.centerIn: parent
            visible: button.label !== ""
            text: button.label
            font: AppTypography.body(13, { weight: 600 })
            color: "white"
        }
    }
}
