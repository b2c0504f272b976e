import QtQuick
import Quintaro.Theme

// A section label of the settings sheet, drawn in capitals.
AppText {
    property string label
    x: 20
    text: label.toUpperCase()
    font: AppTypography.body(11, { weight: 600, letterSpacing: 0.8 })
    color: AppColors.muted
}
