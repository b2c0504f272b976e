import QtQuick
import Quintaro.Theme
import Quintaro.Me.Widgets

// A column chart of a given height in the theme's colours: the slots and bars drawn by one node
// (StatColumnsPainter), the values (9 px) and labels (10 px) as texts where it places them.
StatColumnsPainter {
    id: chart
    property real chartHeight: 120
    width: parent ? parent.width : 0
    height: columns.length > 0 ? chartHeight : 0
    visible: columns.length > 0
    slotColour: AppColors.placeholder
    mutedColour: AppColors.muted
    accentColour: AppColors.accent
    valueFont: AppTypography.body(9)
    labelFont: AppTypography.body(10)

    // Made once a column; moved, not remade, when the chart is resized.
    Repeater {
        model: chart.count
        Text {
            required property int index
            readonly property var spot: chart.texts[index]
            objectName: "columnValue"
            x: spot.x
            y: spot.valueY
            width: spot.width
            height: spot.valueHeight
            text: spot.value
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignBottom
            font: chart.valueFont
            color: spot.valueColour
        }
    }
    Repeater {
        model: chart.count
        Text {
            required property int index
            readonly property var spot: chart.texts[index]
            objectName: "columnLabel"
            x: spot.x
            y: spot.labelY
            width: spot.width
            height: spot.labelHeight
            clip: spot.clipLabel
            text: spot.label
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignTop
            font: chart.labelFont
            color: spot.labelColour
        }
    }
}
