import QtQuick
import Quintaro.Widgets
import Quintaro.Theme
import Quintaro.Platform

// "Contact support" under error and empty states; opens the support chat.
Tactile {
    id: root
    pressedScale: 0.97
    implicitWidth: row.implicitWidth + 24
    implicitHeight: 44
    onTap: SupportChannel.open()

    Accessible.name: "Contact support"

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            icon: Icons.headset
            size: 16
            color: AppColors.muted
            strokeWidth: 1.8
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: "Contact support"
            font: AppTypography.body(13.5, { weight: 500 })
            color: AppColors.muted
        }
    }
}
