import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The page's body when its detail did not load.
Column {
    id: root
    signal retry()

    spacing: 10
    topPadding: 48
    bottomPadding: 48

    AppText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Couldn't load this title."
        font: AppTypography.head(18, { weight: 600 })
    }
    AppText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Check your connection and try again."
        color: AppColors.muted
        font: AppTypography.body(14)
    }
    Item { width: 1; height: 6 }
    RetryButton {
        objectName: "detailRetry"
        anchors.horizontalCenter: parent.horizontalCenter
        label: "Retry"
        onTriggered: root.retry()
    }
}
