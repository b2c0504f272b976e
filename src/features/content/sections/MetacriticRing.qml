import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A navy disc with a thin gold ring and a white "m".
Rectangle {
    implicitWidth: 15
    implicitHeight: 15
    width: implicitWidth
    height: implicitHeight
    radius: width / 2
    color: "#001C35"
    border.width: 1.2
    border.color: "#FFCC33"
    AppText {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -0.5
        text: "m"
        font: AppTypography.body(9, { weight: 700, letterSpacing: 0 })
        color: "white"
    }
}
