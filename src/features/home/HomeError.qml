import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The page when the home answer could not be loaded and nothing is held.
Item {
    id: root
    objectName: "homeError"
    signal retry()
    implicitHeight: column.implicitHeight + 96

    Column {
        id: column
        x: 16
        y: 48
        width: root.width - 32
        spacing: 0
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Couldn't reach Quintaro."
            font: AppTypography.head(18, { weight: 600, letterSpacing: -0.3 })
            color: AppColors.fg
        }
        Item { width: 1; height: 8 }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Check your connection and try again."
            font: AppTypography.body(14)
            color: AppColors.muted
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 20 }
        Tactile {
            objectName: "homeRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            width: retryLabel.implicitWidth + 52
            height: 42
            pressedScale: 0.955
            onTap: root.retry()
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: AppColors.card
                border.width: 1
                border.color: AppColors.border
                AppText {
                    id: retryLabel
                    anchors.centerIn: parent
                    text: "Retry"
                    font: AppTypography.head(14, { weight: 600 })
                    color: AppColors.fg
                }
            }
        }
    }
}
