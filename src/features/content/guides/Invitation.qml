import QtQuick
import Quintaro.Content.Guides
import Quintaro.Theme
import Quintaro.Widgets

// The locked guide's card when a season has no episode details: a crown and the Premium line.
Tactile {
    id: root
    objectName: "guideInvitation"
    property string countLabel
    readonly property string detailLine: countLabel.length > 0
        ? countLabel + " \u00b7 no episode details for this season yet."
        : "No episode details for this season yet."
    pressedScale: 0.985
    focusRadius: 14
    implicitHeight: 88
    Accessible.name: "Streaming is included with Premium"

    Rectangle {
        width: root.width
        height: 88
        radius: 14
        color: AppColors.card
        border.width: 1
        border.color: AppColors.alpha(AppColors.border, 0.7)
        Rectangle {
            id: disc
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            radius: 22
            color: AppColors.alpha(AppColors.brand, 0.14)
            AppIcon {
                anchors.centerIn: parent
                icon: GuideIcons.crown
                size: 20
                strokeWidth: 2
                color: AppColors.brand
            }
        }
        Column {
            anchors.left: disc.right
            anchors.leftMargin: 16
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            AppText {
                width: parent.width
                text: "Streaming is included with Premium"
                font: AppTypography.body(14, { weight: 600 })
                elide: Text.ElideRight
            }
            AppText {
                objectName: "invitationDetail"
                width: parent.width
                text: root.detailLine
                color: AppColors.muted
                font: AppTypography.body(13)
                elide: Text.ElideRight
            }
        }
    }
}
