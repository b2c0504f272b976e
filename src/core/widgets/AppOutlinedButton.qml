import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The theme's outlined button: a pill with a 1 px border, padding 18 × 12.
Tactile {
    id: root
    property string label
    implicitHeight: labelText.implicitHeight + 24
    implicitWidth: labelText.implicitWidth + 36
    pressedScale: 0.955
    focusRadius: height / 2
    Accessible.name: label
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: AppColors.border
        AppText {
            id: labelText
            anchors.centerIn: parent
            text: root.label
            font: AppTypography.body(13, { weight: 500 })
            color: AppColors.fg
        }
    }
}
