import QtQuick
import Quintaro.Theme
import Quintaro.Me.Widgets

// A column chart of a given height in the theme's colours: the slots and bars drawn by one node
// (StatColumnsPainter), the values (9 px) and labels (10 px) as texts where it places them.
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

    // Made once a column; moved, not remade, when the chart is resized.
    Repeater {
        model: chart.valueTexts
        Text {
            required property real textX
            required property real textY
            required property real textWidth
            required property real textHeight
            required property string shownText
            required property color textColour
            objectName: "columnValue"
            x: textX
            y: textY
            width: textWidth
            height: textHeight
            text: shownText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignBottom
            font: chart.valueFont
            color: textColour
        }
    }
    Repeater {
        model: chart.labelTexts
        Text {
            required property real textX
            required property real textY
            required property real textWidth
            required property real textHeight
            required property string shownText
            required property color textColour
            required property bool clipText
            objectName: "columnLabel"
            x: textX
            y: textY
            width: textWidth
            height: textHeight
            clip: clipText
            text: shownText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignTop
            font: chart.labelFont
            color: textColour
        }
    }
}
