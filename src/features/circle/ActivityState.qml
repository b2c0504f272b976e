import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// The feed's centred message: the people glyph in the tone colour, a title, a body and, with a
// retry, a "Retry" button.
Column {
    id: root
    property color tone: AppColors.muted
    property string title
    property string body
    property bool withRetry: false
    signal retry()

    topPadding: 72
    bottomPadding: 48
    spacing: 10
    AppIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        icon: InboxIcons.people
        size: 40
        color: root.tone
    }
    AppText {
        objectName: "activityStateTitle"
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        text: root.title
        font: AppTypography.head(17, { weight: 600 })
        wrapMode: Text.Wrap
    }
    AppText {
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        text: root.body
        font: AppTypography.body(13)
        color: AppColors.muted
        wrapMode: Text.Wrap
    }
    Item { width: 1; height: 4; visible: root.withRetry }
    RetryButton {
        objectName: "activityRetry"
        visible: root.withRetry
        anchors.horizontalCenter: parent.horizontalCenter
        label: "Retry"
        onTriggered: root.retry()
    }
}
