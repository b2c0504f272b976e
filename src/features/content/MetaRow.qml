import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// Type pill, star rating, then year, runtime and genres each after a dot; it wraps.
Flow {
    id: root
    property var parts: []

    spacing: 8

    Repeater {
        model: root.parts
        delegate: Item {
            required property var modelData
            required property int index
            implicitWidth: modelData.kind === "pill" ? pill.implicitWidth : partRow.implicitWidth
            implicitHeight: 26
            width: implicitWidth
            height: implicitHeight
            Rectangle {
                id: pill
                visible: modelData.kind === "pill"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: pillText.implicitWidth + 20
                width: implicitWidth
                height: 24
                radius: 12
                color: AppColors.alpha("#FFFFFF", 0.12)
                border.width: 1
                border.color: AppColors.alpha("#FFFFFF", 0.2)
                AppText {
                    id: pillText
                    anchors.centerIn: parent
                    text: modelData.text
                    font: AppTypography.body(12, { weight: 600 })
                }
            }
            Row {
                id: partRow
                visible: modelData.kind !== "pill"
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                AppText {
                    visible: modelData.kind === "part"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "·"
                    color: AppColors.muted
                    font: AppTypography.body(14)
                }
                AppIcon {
                    visible: modelData.kind === "star"
                    anchors.verticalCenter: parent.verticalCenter
                    // Asked for only where it shows.
                    icon: visible ? Icons.solidStar : []
                    size: 14
                    color: AppColors.accent
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.text
                    font: AppTypography.body(14, { weight: modelData.kind === "star" ? 600 : 400 })
                    color: modelData.kind === "star" ? AppColors.fg : AppColors.alpha(AppColors.fg, 0.8)
                }
            }
        }
    }
}
