import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Stream
import Quintaro.Me

// The viewer's plan, following the process-wide Premium status.
Column {
    id: root
    objectName: "subscriptionTab"
    width: parent ? parent.width : implicitWidth
    spacing: 12

    readonly property bool known: PremiumStatus.known
    readonly property bool premium: PremiumStatus.premium
    onKnownChanged: if (!known) MeScreenActions.refreshPremiumIfUnknown()
    Component.onCompleted: MeScreenActions.refreshPremiumIfUnknown()

    AppText {
        text: "Plan"
        font: AppTypography.head(17, { weight: 600, letterSpacing: -0.2 })
    }
    Rectangle {
        objectName: "planCard"
        width: parent.width
        height: row.implicitHeight + 40
        radius: 20
        color: AppColors.card
        border.width: 1
        border.color: root.known && root.premium ? AppColors.alpha(AppColors.accent, 0.5) : AppColors.border
        Row {
            id: row
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 16
            Rectangle {
                width: 48
                height: 48
                radius: 14
                color: AppColors.alpha(AppColors.accent, 0.14)
                AppIcon { anchors.centerIn: parent; icon: MeIcons.membership; size: 21; color: AppColors.accent }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 64
                spacing: 3
                visible: root.known
                AppText {
                    objectName: "planTitle"
                    text: root.premium ? "Premium" : "Free"
                    font: AppTypography.body(17, { weight: 600, letterSpacing: -0.2 })
                }
                AppText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: root.premium ? "Direct streaming and downloads are unlocked." : "Streaming and fast downloads need Premium."
                    font: AppTypography.body(12.5)
                    color: AppColors.muted
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 64
                spacing: 8
                visible: !root.known
                Skeleton { width: 84; height: 14; radius: 4 }
                Skeleton { width: parent.width * 0.6; height: 10; radius: 4 }
            }
        }
    }
}
