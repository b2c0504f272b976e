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

    // Made once for the list, not once a bar: a list may hold a thousand.
    readonly property font labelFont: AppTypography.body(12.5)
    readonly property font valueFont: AppTypography.head(12.5, { weight: 500 })
    readonly property color labelColour: AppColors.alpha(AppColors.fg, 0.9)
    readonly property color valueColour: AppColors.muted
    readonly property Gradient fillGradient: gradientColours.length > 0 ? stops : null

    width: parent ? parent.width : implicitWidth
    spacing: 12

    Gradient {
        id: stops
        orientation: Gradient.Horizontal
    }

    // A Gradient's stops cannot be bound to a list: they are made whenever the colours change.
    function rebuild() {
        const made = []
        const colours = root.gradientColours
        for (let i = 0; i < colours.length; ++i)
            made.push(stopComponent.createObject(stops, {
                position: colours.length === 1 ? 0 : i / (colours.length - 1), color: colours[i] }))
        stops.stops = made
    }
    onGradientColoursChanged: rebuild()
    Component.onCompleted: rebuild()
    Component { id: stopComponent; GradientStop {} }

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
                    font: root.labelFont
                    color: root.labelColour
                }
                AppText {
                    id: value
                    anchors.right: parent.right
                    text: modelData.valueText
                    font: root.valueFont
                    color: root.valueColour
                }
            }
            StatTrack {
                width: parent.width
                fraction: modelData.fraction
                colour: modelData.colour !== undefined && modelData.colour !== null ? modelData.colour : root.colour
                fillGradient: root.fillGradient
            }
        }
    }
}
