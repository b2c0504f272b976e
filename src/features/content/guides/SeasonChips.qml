import QtQuick
import Quintaro.Content.Guides
import Quintaro.Theme
import Quintaro.Widgets

// A horizontally scrolling row of season pills; a tap reports its index, also the selected one.
ListView {
    id: root
    property var labels: []
    property int selectedIndex: -1
    signal chosen(int index)

    objectName: "seasonChips"
    orientation: ListView.Horizontal
    height: 34
    spacing: 8
    clip: true
    footer: Item { width: 16; height: 1 }
    model: labels.length
    delegate: Tactile {
        id: chip
        required property int index
        readonly property bool selected: index === root.selectedIndex
        objectName: "seasonChip"
        height: 34
        implicitWidth: chipLabel.implicitWidth + 28
        width: implicitWidth
        pressedScale: 0.97
        focusRadius: 17
        Accessible.name: root.labels[index]
        Accessible.checkable: true
        Accessible.checked: selected
        onTap: root.chosen(index)
        Rectangle {
            width: chip.width
            height: 34
            radius: 17
            color: chip.selected ? AppColors.control : "transparent"
            border.width: chip.selected ? 1.5 : 1
            border.color: chip.selected ? AppColors.accent : AppColors.border
            Behavior on color { enabled: !Motion.animationsOff; ColorAnimation { duration: 160; easing.type: Easing.OutCubic } }
            Behavior on border.color { enabled: !Motion.animationsOff; ColorAnimation { duration: 160; easing.type: Easing.OutCubic } }
            AppText {
                id: chipLabel
                objectName: "seasonChipLabel"
                anchors.centerIn: parent
                text: root.labels[chip.index] || ""
                color: chip.selected ? AppColors.fg : AppColors.muted
                font: AppTypography.body(13, { weight: chip.selected ? 600 : 500, letterSpacing: -0.2 })
                Behavior on color { enabled: !Motion.animationsOff; ColorAnimation { duration: 160; easing.type: Easing.OutCubic } }
            }
        }
    }
}
