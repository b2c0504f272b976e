import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The settings toggle. It never changes its own value: a tap asks the owner through onChanged.
Item {
    id: root
    property bool value: false
    property bool busy: false
    signal changed(bool newValue)

    implicitWidth: 48
    implicitHeight: 28
    width: 48
    height: 28
    opacity: busy ? 0.5 : 1

    Tactile {
        anchors.fill: parent
        pressedScale: 0.94
        focusRadius: height / 2
        Accessible.role: Accessible.CheckBox
        Accessible.checked: root.value
        enabled: !root.busy
        onTap: root.changed(!root.value)

        Rectangle {
            objectName: "switchTrack"
            anchors.fill: parent
            radius: height / 2
            color: root.value ? AppColors.accent : AppColors.placeholder
            Rectangle {
                objectName: "switchKnob"
                width: 20
                height: 20
                radius: 10
                y: 4
                x: root.value ? parent.width - 4 - width : 4
                color: AppColors.bg
                Behavior on x {
                    enabled: !Motion.animationsOff
                    NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
                }
            }
        }
    }
}
