import QtQuick
import Quintaro.Theme

// The card's head: the state's badge beside its title and the version line.
Item {
    id: root
    property string title
    property string versionLine
    property color color: AppColors.accent
    property var icon: []

    implicitHeight: Math.max(badge.height, texts.implicitHeight)

    Rectangle {
        id: badge
        objectName: "updateBadge"
        width: 38
        height: 38
        radius: 19
        anchors.verticalCenter: parent.verticalCenter
        color: AppColors.alpha(root.color, 0.12)
        AppIcon {
            anchors.centerIn: parent
            size: 18
            icon: root.icon
            color: root.color
        }
    }
    Column {
        id: texts
        anchors.left: badge.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        AppText {
            objectName: "updateTitle"
            width: parent.width
            text: root.title
            font: AppTypography.head(18, { weight: 600 })
            color: AppColors.fg
            elide: Text.ElideRight
        }
        AppText {
            objectName: "updateVersionLine"
            width: parent.width
            text: root.versionLine
            font: AppTypography.body(12)
            color: AppColors.muted
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
