import QtQuick
import Quintaro.Profile
import Quintaro.Theme

// A section's title, with an optional eyebrow in small spaced capitals above it.
Column {
    property string title
    property string eyebrow
    spacing: 4

    AppText {
        visible: parent.eyebrow.length > 0
        text: parent.eyebrow
        font: AppTypography.body(10.5, { weight: 600, letterSpacing: 1.4 })
        color: AppColors.muted
    }
    AppText {
        text: parent.title
        font: AppTypography.head(19, { weight: 600, letterSpacing: -0.3 })
        color: AppColors.fg
    }
}
