import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The circular progress spinner: an arc that grows and shrinks while it turns. With animations
// off it holds still as a three-quarter ring.
Item {
    id: root
    property real size: 16
    property color color: AppColors.fg
    property real strokeWidth: 2
    readonly property bool running: visible && !Motion.animationsOff

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    property real phase: 0
    NumberAnimation on phase {
        running: root.running
        from: 0
        to: 1
        duration: 1333
        loops: Animation.Infinite
    }

    SpinnerArc {
        anchors.fill: parent
        color: root.color
        strokeWidth: root.strokeWidth
        readonly property real wave: root.running ? 0.5 - 0.5 * Math.cos(root.phase * 2 * Math.PI) : 1
        spanAngle: 20 + 250 * wave
        startAngle: root.running ? root.phase * 720 + 140 * wave : 0
    }
}
