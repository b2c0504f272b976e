import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A round button of the player's controls: an icon, or a short text when there is no icon.
Tactile {
    id: button
    property var icon: []
    property string text
    property real size: 40
    signal clicked()

    width: text !== "" ? label.implicitWidth + 24 : size
    height: size
    pressedScale: 0.9
    onTap: button.clicked()
    Accessible.role: Accessible.Button

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.35)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.15)
        AppIcon {
            anchors.centerIn: parent
            visible: button.text === ""
            icon: button.icon
            size: 20
            color: "white"
        }
        AppText {
            id: label
            anchors.centerIn: parent
            visible: button.text !== ""
            text: button.text
            font: AppTypography.body(13, { weight: 600 })
            color: "white"
        }
    }
}
