import QtQuick
import Quintaro.Theme

// The note of a card or group with nothing to show yet.
Item {
    property real topGap: 0
    width: parent ? parent.width : implicitWidth
    height: topGap + note.implicitHeight
    AppText {
        id: note
        objectName: "fillsIn"
        y: parent.topGap
        text: "Fills in as you watch"
        font: AppTypography.body(11)
        color: AppColors.muted
        opacity: 0.6
    }
}
