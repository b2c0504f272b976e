import QtQuick
import Quintaro.Theme
import Quintaro.Me.Widgets

// Labelled horizontal bars, 12 px apart: the label and value over each bar. A list gradient fills
// every bar; otherwise a bar's own colour, else the list's. The list is as tall as all its bars
// but makes only those near the view it scrolls in.
StatBarListBase {
    id: root
    property color colour: AppColors.accent
    // Unset (the usual case) is no gradient, and costs the list nothing while it is made.
    property var gradientColours

    // Made once for the list, not once a bar: a list may hold a thousand.
    readonly property color labelColour: AppColors.alpha(AppColors.fg, 0.9)
    readonly property color valueColour: AppColors.muted
    // Only a list given colours makes a gradient and its stops; most lists fill flat.
    property Gradient fillGradient: null

    width: parent ? parent.width : implicitWidth
    labelFont: AppTypography.body(12.5)
    valueFont: AppTypography.head(12.5, { weight: 500 })

    // A Gradient's stops cannot be bound to a list: they are made whenever the colours change.
    onGradientColoursChanged: {
        const colours = root.gradientColours
        if (!colours || colours.length === 0) {
            if (fillGradient)
                fillGradient.destroy()
            fillGradient = null
            return
        }
        const gradient = fillGradient || gradientComponent.createObject(root)
        for (let i = 0; i < gradient.stops.length; ++i)
            gradient.stops[i].destroy()
        const made = []
        for (let i = 0; i < colours.length; ++i)
            made.push(stopComponent.createObject(gradient, {
                position: colours.length === 1 ? 0 : i / (colours.length - 1), color: colours[i] }))
        gradient.stops = made
        fillGradient = gradient
    }
    Component { id: gradientComponent; Gradient { orientation: Gradient.Horizontal } }
    Component { id: stopComponent; GradientStop {} }

    Repeater {
        model: root.rows
        Column {
            id: bar
            required property int barIndex
            required property string label
            required property string valueText
            required property real fraction
            required property var colour
            required property real barY
            objectName: "statBar"
            y: barY
            width: root.width
            spacing: 5
            // The list measured this bar from its texts; the laid-out height has the last word.
            onHeightChanged: root.measured(barIndex, height)
            Item {
                width: parent.width
                height: Math.max(labelText.implicitHeight, value.implicitHeight)
                AppText {
                    id: labelText
                    width: parent.width - value.implicitWidth - 12
                    text: bar.label
                    wrapMode: Text.Wrap
                    font: root.labelFont
                    color: root.labelColour
                }
                AppText {
                    id: value
                    anchors.right: parent.right
                    text: bar.valueText
                    font: root.valueFont
                    color: root.valueColour
                }
            }
            StatTrack {
                width: parent.width
                fraction: bar.fraction
                colour: bar.colour !== undefined && bar.colour !== null ? bar.colour : root.colour
                fillGradient: root.fillGradient
            }
        }
    }
}
