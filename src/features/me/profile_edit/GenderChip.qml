import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// One gender choice as a pill; the chosen one is filled.
Tactile {
    id: root
    property string label
    property bool chosen: false

    implicitWidth: text.implicitWidth + 40
    implicitHeight: text.implicitHeight + 20
    width: implicitWidth
    height: implicitHeight
    pressedScale: 0.95
    focusRadius: height / 2
    Accessible.name: label
    Accessible.checked: chosen

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.chosen ? AppColors.primary : AppColors.bg
        border.width: 1
        border.color: root.chosen ? AppColors.primary : AppColors.border
        Behavior on color { enabled: !Motion.animationsOff; ColorAnimation { duration: 160 } }
        Behavior on border.color { enabled: !Motion.animationsOff; ColorAnimation { duration: 160 } }
    }
    AppText {
        id: text
        anchors.centerIn: parent
        text: root.label
        font: AppTypography.body(13, { weight: 600 })
        color: root.chosen ? AppColors.primaryFg : AppColors.fg
    }
}
