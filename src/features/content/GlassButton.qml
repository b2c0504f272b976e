import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A round translucent button of the page's top bar. One press surface, not a Tactile: the page
// makes several before its first frame.
PressSurface {
    id: root
    property var glyph
    property real diameter: 40
    property real iconSize: 20
    property string label

    width: diameter
    height: diameter
    pressedScale: 0.92
    Accessible.name: label
    Accessible.role: Accessible.Button
    Accessible.onPressAction: root.tap()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: AppColors.alpha("#000000", 0.38)
        border.width: 1
        border.color: AppColors.alpha("#FFFFFF", 0.16)
        AppIcon {
            anchors.centerIn: parent
            icon: root.glyph
            size: root.iconSize
            color: "white"
        }
    }
}
