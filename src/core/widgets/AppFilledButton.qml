import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The theme's filled button: amber fill, dark label.
Tactile {
    id: root
    property string label
    implicitHeight: 40
    implicitWidth: labelText.implicitWidth + 48
    pressedScale: 0.955
    focusRadius: height / 2
    Accessible.name: label
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: AppTheme.schemePrimary
        AppText {
            id: labelText
            anchors.centerIn: parent
            text: root.label
            font: AppTypography.body(13, { weight: 500 })
            color: AppTheme.schemeOnPrimary
        }
    }
}
