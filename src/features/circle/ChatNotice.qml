import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// The room's empty and failed states: the group icon, a heading, a line and, when failed, Retry.
Item {
    id: root
    property bool failed: false
    signal retry()

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        spacing: 10
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            icon: ChatIcons.group
            size: 40
            color: root.failed ? AppColors.danger : AppColors.muted
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.failed ? "Couldn't open this circle" : "The room is yours"
            font: AppTypography.head(17, { weight: 600 })
            wrapMode: Text.Wrap
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.failed ? "Check your connection and try again."
                              : "Say hi, drop a title or start a poll — it all lands here."
            font: AppTypography.body(13)
            color: AppColors.muted
            wrapMode: Text.Wrap
        }
        RetryButton {
            objectName: "chatRetry"
            visible: root.failed
            anchors.horizontalCenter: parent.horizontalCenter
            label: "Retry"
            onTriggered: root.retry()
        }
    }
}
