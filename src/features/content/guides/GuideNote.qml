import QtQuick
import Quintaro.Content.Guides
import Quintaro.Theme

// A quiet line in place of episodes.
Item {
    id: root
    property string text
    implicitHeight: label.implicitHeight + 24
    AppText {
        id: label
        objectName: "guideNote"
        y: 12
        width: root.width
        wrapMode: Text.WordWrap
        text: root.text
        color: AppColors.muted
        font: AppTypography.prose(14)
        lineHeightFactor: 1.5
    }
}
