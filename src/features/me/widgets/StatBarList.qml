import QtQuick
import Quintaro.Theme
import Quintaro.Me.Widgets

// Labelled horizontal bars, 12 px apart: the label and value over each bar. A list gradient fills
// every bar; otherwise a bar's own colour, else the list's.
Column {
    id: root
    // Each: label, fraction, valueText, colour (optional).
    property var bars: []
    property color colour: AppColors.accent
    property var gradientColours: []

    width: parent ? parent.width : implicitWidth
    spacing: 12

    Repeater {
        model: root.bars
        Column {
            required property var modelData
            objectName: "statBar"
            width: root.width
            spacing: 5
            Item {
                width: parent.width
                height: Math.max(label.implicitHeight, value.implicitHeight)
                AppText {
                    id: label
                    width: parent.width - value.implicitWidth - 12
                    text: modelData.label
                    wrapMode: Text.Wrap
                    font: AppTypography.body(12.5)
                    color: AppColors.alpha(AppColors.fg, 0.9)
                }
                AppText {
                    id: value
                    anchors.right: parent.right
                    text: modelData.valueText
                    font: AppTypography.head(12.5, { weight: 500 })
                    color: AppColors.muted
                }
            }
            StatTrack {
                width: parent.width
                fraction: modelData.fraction
                colour: modelData.colour !== undefined && modelData.colour !== null ? modelData.colour : root.colour
                gradientColours: root.gradientColours
            }
        }
    }
}
