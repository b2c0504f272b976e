import QtQuick
import Quintaro.Theme
import Quintaro.Me.Widgets

// A column chart of a given height, painted in one pass (StatColumnsPainter) in the theme's
// colours: values 9 px, labels 10 px.
StatColumnsPainter {
    property real chartHeight: 120
    width: parent ? parent.width : 0
    height: columns.length > 0 ? chartHeight : 0
    visible: columns.length > 0
    slotColour: AppColors.placeholder
    mutedColour: AppColors.muted
    accentColour: AppColors.accent
    valueFont: AppTypography.body(9)
    labelFont: AppTypography.body(10)
}
