import QtQuick
import Quintaro.Content.Guides
import Quintaro.Theme
import Quintaro.Widgets

// "Streaming is included with Premium" under a crown; a tap opens the Premium screen.
Tactile {
    id: root
    objectName: "crownNote"
    pressedScale: 0.985
    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(20, row.implicitHeight)
    Accessible.name: "Streaming is included with Premium"
    Row {
        id: row
        spacing: 8
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            icon: GuideIcons.crown
            size: 16
            strokeWidth: 2
            color: AppColors.brand
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: "Streaming is included with Premium"
            color: AppColors.muted
            font: AppTypography.body(13, { weight: 500 })
        }
    }
}
