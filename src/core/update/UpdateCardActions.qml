import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The card's two buttons: the primary one fills the free width, the secondary one follows it.
Item {
    id: root
    property string primaryLabel
    property string secondaryLabel
    signal primary()
    signal secondary()

    implicitHeight: 44

    Tactile {
        id: primaryButton
        objectName: "updatePrimary"
        anchors.left: parent.left
        anchors.right: secondaryButton.left
        anchors.rightMargin: 10
        height: 44
        Accessible.role: Accessible.Button
        Accessible.name: root.primaryLabel
        onTap: root.primary()
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: AppColors.accent
            AppText {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 32)
                text: root.primaryLabel
                font: AppTypography.head(14, { weight: 600 })
                color: AppColors.bg
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
    }
    Tactile {
        id: secondaryButton
        objectName: "updateSecondary"
        anchors.right: parent.right
        width: secondaryText.implicitWidth + 40
        height: 44
        Accessible.role: Accessible.Button
        Accessible.name: root.secondaryLabel
        onTap: root.secondary()
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: "transparent"
            border.width: 1
            border.color: AppColors.border
            AppText {
                id: secondaryText
                anchors.centerIn: parent
                text: root.secondaryLabel
                font: AppTypography.head(13, { weight: 600 })
                color: AppColors.muted
                maximumLineCount: 1
            }
        }
    }
}
