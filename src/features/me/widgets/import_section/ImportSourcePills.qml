import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The three sources as pills; a tap picks one (the selected one too, which empties the files).
Flow {
    id: root
    objectName: "importSourcePills"
    property var sources: []
    property string selected
    signal picked(string source)

    spacing: 8

    Repeater {
        model: root.sources
        Tactile {
            id: pill
            required property var modelData
            readonly property bool chosen: modelData.source === root.selected
            objectName: "importSource_" + modelData.source
            Accessible.name: modelData.name
            pressedScale: 0.97
            focusRadius: height / 2
            width: row.width + 28
            height: row.height + 16
            onTap: root.picked(modelData.source)

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: pill.chosen ? AppColors.placeholder : AppColors.bg
                border.width: 1
                border.color: pill.chosen ? AppColors.alpha(pill.modelData.brand, 0.55) : AppColors.border
            }
            Row {
                id: row
                x: 14
                y: 8
                spacing: 8
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: pill.modelData.brand
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: pill.modelData.name
                    font: AppTypography.body(12.5, { weight: 500 })
                    color: pill.chosen ? AppColors.fg : AppColors.muted
                }
            }
        }
    }
}
