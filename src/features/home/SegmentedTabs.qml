import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A pill strip of tabs; the owner keeps the selection. A press reports its index, also for the
// tab already selected.
Rectangle {
    id: root
    property var labels: []
    property int selectedIndex: 0
    property real tabInset: 10
    property real tabHeight: 26
    property real outerInset: 4
    property real letterSpacing: 0
    signal selected(int index)

    implicitWidth: row.implicitWidth + 2 * outerInset + 2
    implicitHeight: tabHeight + 2 * outerInset + 2
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: AppColors.control
    border.width: 1
    border.color: AppColors.border

    Row {
        id: row
        x: root.outerInset + 1
        y: root.outerInset + 1
        spacing: 2
        Repeater {
            model: root.labels
            Tactile {
                id: tab
                required property int index
                required property string modelData
                objectName: "segmentedTab" + index
                width: pill.width
                height: pill.height
                pressedScale: 0.955
                onTap: root.selected(index)
                Rectangle {
                    id: pill
                    readonly property bool current: tab.index === root.selectedIndex
                    width: label.implicitWidth + 2 * root.tabInset
                    height: root.tabHeight
                    radius: height / 2
                    color: current ? AppColors.brand : "transparent"
                    Behavior on color {
                        enabled: !Motion.animationsOff
                        ColorAnimation { duration: 160 }
                    }
                    AppText {
                        id: label
                        anchors.centerIn: parent
                        text: tab.modelData
                        font: AppTypography.body(12, { weight: 500, letterSpacing: root.letterSpacing })
                        color: pill.current ? AppColors.bg : AppColors.muted
                        maximumLineCount: 1
                        wrapMode: Text.NoWrap
                    }
                }
            }
        }
    }
}
