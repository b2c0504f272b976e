import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// "Top" and "Newest": the current order filled; a tap calls back, also on the current one.
Row {
    id: root
    property string sort: "top"
    signal changed(string sort)

    spacing: 8

    Repeater {
        model: [{ key: "top", label: "Top" }, { key: "newest", label: "Newest" }]
        delegate: Tactile {
            id: pill
            required property var modelData
            readonly property bool selected: root.sort === modelData.key
            objectName: "sortPill_" + modelData.key
            width: pillText.implicitWidth + 28
            height: 32
            pressedScale: 0.95
            onTap: root.changed(modelData.key)
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: pill.selected ? AppColors.fg : "transparent"
                border.width: pill.selected ? 0 : 1
                border.color: AppColors.border
                Behavior on color { enabled: !Motion.animationsOff; ColorAnimation { duration: 160 } }
                AppText {
                    id: pillText
                    anchors.centerIn: parent
                    text: modelData.label
                    font: AppTypography.body(13, { weight: 600 })
                    color: pill.selected ? AppColors.bg : AppColors.fg
                }
            }
        }
    }
}
