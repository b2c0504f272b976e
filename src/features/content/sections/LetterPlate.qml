import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A small rounded plate with a centred, semi-bold name.
Rectangle {
    id: root
    property string text
    property color fill
    property color textColour: "white"
    property real fontSize: 9
    property real sidePadding: 4

    color: fill
    radius: 3
    implicitWidth: label.implicitWidth + 2 * sidePadding
    implicitHeight: 14
    width: implicitWidth
    height: implicitHeight

    AppText {
        id: label
        anchors.centerIn: parent
        text: root.text
        font: AppTypography.body(root.fontSize, { weight: 600, letterSpacing: 0 })
        color: root.textColour
    }
}
