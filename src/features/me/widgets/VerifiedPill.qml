import QtQuick
import Quintaro.Theme

// Whether the account's address is verified: green with a badge, or the accent colour alone.
Rectangle {
    id: root
    objectName: "verifiedPill"
    property bool verified: false
    readonly property color tone: verified ? "#34D399" : AppColors.accent

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 6
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: AppColors.alpha(tone, 0.12)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        AppIcon {
            visible: root.verified
            anchors.verticalCenter: parent.verticalCenter
            icon: AccountIcons.badgeCheck
            size: 12
            strokeWidth: 2
            color: root.tone
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.verified ? "Verified" : "Unverified"
            font: AppTypography.body(11, { weight: 600 })
            color: root.tone
        }
    }
}
