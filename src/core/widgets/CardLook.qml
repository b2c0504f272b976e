pragma Singleton
import QtQuick
import Quintaro.Theme

// What every poster card draws alike (its fonts, the rating star's picture), worked out once
// rather than by each of the hundreds of cards of a grid. Reading the text scale makes the fonts
// follow it.
QtObject {
    readonly property font titleFont: (AppTypography.textScale, AppTypography.head(14, { weight: 500, letterSpacing: 0 }))
    readonly property real titleLineHeight: 1.375 * AppTypography.pixelSize(titleFont)
    readonly property font noteFont: (AppTypography.textScale, AppTypography.body(14, { weight: 600 }))
    readonly property font badgeFont: (AppTypography.textScale, AppTypography.body(10, { weight: 500, letterSpacing: 0.4 }))
    readonly property font chipFont: (AppTypography.textScale, AppTypography.body(14, { weight: 500, letterSpacing: -0.5 }))
    readonly property color chipTextColor: AppColors.alpha(AppColors.fg, 0.6)
    readonly property color starColor: "#FBBF24"
    readonly property url starSource: IconSource.url(Icons.solidStar, starColor)
}
