import QtQuick
import Quintaro.Theme
import Quintaro.Me.Widgets

// A pill 10 px high on the page colour, filled from the left to its effective fraction: flat, or
// with a left-to-right gradient (one Gradient a whole list of tracks shares).
Rectangle {
    id: root
    property real fraction: 0
    property color colour: AppColors.accent
    property Gradient fillGradient: null
    readonly property real effectiveFraction: StatCharts.trackFraction(fraction)

    width: parent ? parent.width : 100
    height: 10
    radius: height / 2
    color: AppColors.bg

    Rectangle {
        objectName: "trackFill"
        visible: root.effectiveFraction > 0
        width: root.width * root.effectiveFraction
        height: root.height
        radius: root.radius
        color: root.colour
        gradient: root.fillGradient
    }
}
