import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A field's caption in the profile sheet: small, bold capitals.
AppText {
    property string caption
    text: caption.toUpperCase()
    font: AppTypography.body(10.5, { weight: 700, letterSpacing: 1.6 })
    color: AppColors.muted
}
