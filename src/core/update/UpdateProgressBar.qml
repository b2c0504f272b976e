import QtQuick
import Quintaro.Theme

// A 4 px bar in accent on the border colour: filled to `value` when determinate, otherwise a
// segment that keeps sliding across (held in the middle when animations are off).
Rectangle {
    id: root
    property bool determinate: false
    property real value: 0

    implicitHeight: 4
    height: 4
    radius: 2
    color: AppColors.border
    clip: true

    Rectangle {
        objectName: "updateProgressFill"
        visible: root.determinate
        width: root.width * Math.max(0, Math.min(1, root.value))
        height: parent.height
        radius: parent.radius
        color: AppColors.accent
    }
    Rectangle {
        id: sweep
        visible: !root.determinate
        width: root.width * 0.35
        height: parent.height
        radius: parent.radius
        color: AppColors.accent
        property real phase: 0
        // Held in the middle when animations are off.
        x: Motion.animationsOff ? (root.width - width) / 2 : -width + (root.width + width) * phase
        NumberAnimation on phase {
            running: sweep.visible && !Motion.animationsOff
            from: 0
            to: 1
            duration: 1400
            loops: Animation.Infinite
            easing.type: Easing.InOutCubic
        }
    }
}
