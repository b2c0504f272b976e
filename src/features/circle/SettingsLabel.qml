import QtQuick
import Quintaro.Theme

// A section label of the settings sheet, in capitals.
AppText {
    x: 20
    font: AppTypography.body(11, { weight: 600, letterSpacing: 0.8 })
    color: AppColors.muted
    font.capitalization: Font.AllUppercase
}
