import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.SettingsTab

// The settings tab's select pill: a shown label on one line and a chevron, no wider than
// maxWidth. What a tap opens is its owner's.
Tactile {
    id: root
    property string label
    property real maxWidth: 190

    implicitWidth: Math.min(maxWidth, row.implicitWidth + 24)
    implicitHeight: 34
    width: implicitWidth
    height: 34
    pressedScale: 0.97
    focusRadius: height / 2
    Accessible.role: Accessible.ComboBox
    Accessible.name: label

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: AppColors.bg
        border.width: 1
        border.color: AppColors.border
    }
    Row {
        id: row
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        AppText {
            objectName: "selectPillLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.maxWidth - 24 - 6 - 14)
            text: root.label
            font: AppTypography.body(12.5)
            color: AppColors.fg
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            icon: MeSettingsTabIcons.chevronDown
            size: 14
            strokeWidth: 1.8
            color: AppColors.muted
        }
    }
}
