import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// One choice of a player panel: selected rows are highlighted and marked with a dot; taps reach
// onTap only while enabled.
Tactile {
    id: row
    property string label
    property bool selected: false
    property string trailing
    signal tapped()

    width: parent ? parent.width : 200
    height: 40
    pressedScale: 0.98
    opacity: enabled ? 1 : 0.5
    onTap: if (row.enabled) row.tapped()

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: row.selected ? AppColors.alpha(AppColors.fg, 0.1) : "transparent"
        Rectangle {
            objectName: "pickerDot"
            visible: row.selected
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 6; height: 6; radius: 3
            color: AppColors.accent
        }
        AppText {
            x: 28
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
            font: AppTypography.body(14, { weight: row.selected ? 600 : 400 })
        }
        AppText {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: row.trailing !== ""
            text: row.trailing
            font: AppTypography.body(12)
            color: AppColors.muted
        }
    }
}
