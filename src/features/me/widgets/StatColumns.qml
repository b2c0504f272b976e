import QtQuick
import Quintaro.Theme
import Quintaro.Me.Widgets

// A column chart of a given height in the theme's colours: the slots and bars drawn by one node
// (StatColumnsPainter), the values (9 px) and labels (10 px) as texts it makes and places.
StatColumnsPainter {
    id: chart
    property real chartHeight: 120
    width: parent ? parent.width : 0
    height: count > 0 ? chartHeight : 0
    visible: count > 0
    slotColour: AppColors.placeholder
    mutedColour: AppColors.muted
    accentColour: AppColors.accent
    valueFont: AppTypography.body(9)
    labelFont: AppTypography.body(10)

    // The values and labels: made once a column from this bare text, which the chart sets whole
    // (plain text, centred, in its fonts and colours) and moves, not remakes, when it is resized.
    textComponent: Component { Text {} }
}
