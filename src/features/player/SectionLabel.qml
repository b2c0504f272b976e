import QtQuick
import Quintaro.Theme

// The caption above a group of a panel's rows, in small muted capitals ("AUDIO").
AppText {
    width: parent ? parent.width : implicitWidth
    leftPadding: 8
    topPadding: 10
    bottomPadding: 6
    textFormat: Text.PlainText
    font: AppTypography.body(11, { weight: 700, letterSpacing: 0.8 })
    color: AppColors.muted
}
