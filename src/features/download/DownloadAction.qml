import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// A round icon button of a download row; its label is announced, not drawn.
Tactile {
    id: root
    property var glyph: []
    property string label
    property bool danger: false
    property bool primary: false

    width: 36
    height: 36
    focusRadius: height / 2
    pressedScale: 0.9
    Accessible.name: label
    objectName: "action:" + label

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.primary ? AppColors.accent : Qt.rgba(AppColors.control.r, AppColors.control.g, AppColors.control.b, 0.6)
        AppIcon {
            anchors.centerIn: parent
            size: 18
            icon: root.glyph
            color: root.primary ? AppColors.bg : root.danger ? AppColors.danger : AppColors.fg
        }
    }
}
