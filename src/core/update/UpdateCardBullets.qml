import QtQuick
import Quintaro.Theme

// The release notes as points: a small accent dot level with each point's first line.
Column {
    id: root
    objectName: "updateBullets"
    property var bullets: []
    spacing: 7

    Repeater {
        model: root.bullets
        Item {
            objectName: "updateBullet"
            width: root.width
            height: point.implicitHeight
            Rectangle {
                width: 4
                height: 4
                radius: 2
                color: AppColors.accent
                // Centred on the first line.
                y: (point.lineHeight - height) / 2
            }
            AppText {
                id: point
                x: 14
                width: parent.width - x
                text: modelData
                font: AppTypography.prose(13)
                lineHeightFactor: AppTypography.proseHeight
                color: AppColors.muted
                wrapMode: Text.Wrap
            }
        }
    }
}
