import QtQuick
import Quintaro.Content.Guides
import Quintaro.Theme
import Quintaro.Widgets

// "Couldn't load episodes." with a Retry pill.
Item {
    id: root
    signal retry()
    implicitHeight: Math.max(button.implicitHeight, message.implicitHeight)
    AppText {
        id: message
        objectName: "guideErrorText"
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - button.width - 12
        elide: Text.ElideRight
        text: "Couldn't load episodes."
        color: AppColors.muted
        font: AppTypography.body(14)
    }
    RetryButton {
        id: button
        objectName: "guideRetry"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        label: "Retry"
        onTriggered: root.retry()
    }
}
