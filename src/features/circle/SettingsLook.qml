pragma Singleton
import QtQuick
import Quintaro.Theme

// The settings sheet's fonts, made once for all its rows rather than once a row, and its member
// row's height, which the sheet also reads to know a long list before any row is made.
QtObject {
    readonly property int memberRowHeight: 52
    readonly property font memberFont: AppTypography.body(14, { weight: 500 })
    readonly property font tagFont: AppTypography.body(10, { weight: 700, letterSpacing: 0.8 })
    readonly property font actionFont: AppTypography.body(13, { weight: 600 })
}
