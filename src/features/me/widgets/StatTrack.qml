import QtQuick
import Quintaro.Theme
import Quintaro.Me.Widgets

// A pill 10 px high on the page colour, filled from the left to its effective fraction: flat, or
// with a left-to-right gradient through the given colours.
Rectangle {
    id: root
    property real fraction: 0
    property color colour: AppColors.accent
    property var gradientColours: []
    readonly property real effectiveFraction: StatCharts.trackFraction(fraction)

    width: parent ? parent.width : 100
    height: 10
    radius: height / 2
    color: AppColors.bg

    Rectangle {
        id: fill
        objectName: "trackFill"
        visible: root.effectiveFraction > 0
        width: root.width * root.effectiveFraction
        height: root.height
        radius: root.radius
        color: root.colour
        gradient: root.gradientColours.length > 0 ? stops : null
        Gradient {
            id: stops
            orientation: Gradient.Horizontal
        }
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
}
