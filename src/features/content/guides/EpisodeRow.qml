import QtQuick
import Quintaro.Content.Guides
import Quintaro.Theme
import Quintaro.Widgets

// One episode of the compact guide: number, title, runtime or size, and a small progress mark.
Tactile {
    id: root
    property int number: 0
    property string title
    property string subtitle
    property real progress: -1
    property bool busy: false
    property bool rowEnabled: true
    readonly property string mark: GuideGeometry.progressMark(progress)
    signal activated()

    objectName: "episodeRow"
    pressedScale: 0.985
    implicitHeight: Math.max(48, line.implicitHeight) + 12
    Accessible.name: number + ". " + title
    onTap: if (rowEnabled) root.activated()

    Item {
        width: root.width
        height: root.implicitHeight
        Row {
            id: line
            y: 6
            width: parent.width
            height: Math.max(48, implicitHeight)
            spacing: 0
            AppText {
                objectName: "rowNumber"
                width: 30
                anchors.verticalCenter: parent.verticalCenter
                text: String(root.number)
                color: AppColors.muted
                font: AppTypography.body(13, { weight: 500 })
            }
            AppText {
                objectName: "rowTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: line.width - 30 - (sub.visible ? sub.width + 12 : 0) - 12 - 16
                text: root.title
                font: AppTypography.body(14, { weight: 500, letterSpacing: -0.2 })
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            Item { width: sub.visible ? 12 : 0; height: 1 }
            AppText {
                id: sub
                objectName: "rowSubtitle"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.subtitle.length > 0
                width: visible ? implicitWidth : 0
                text: root.subtitle
                color: AppColors.muted
                font: AppTypography.body(12)
            }
            Item { width: 12; height: 1 }
            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: root.mark === "bar" && !root.busy ? 34 : 16
                height: 16
                Spinner {
                    objectName: "rowSpinner"
                    visible: root.busy
                    anchors.centerIn: parent
                    size: 14
                    strokeWidth: 2
                    color: AppColors.accent
                }
                AppIcon {
                    objectName: "rowWatched"
                    visible: !root.busy && root.mark === "eye"
                    anchors.centerIn: parent
                    icon: GuideIcons.eye
                    size: 16
                    strokeWidth: 1.7
                    color: AppColors.muted
                }
                AppIcon {
                    objectName: "rowPlay"
                    visible: !root.busy && root.mark === ""
                    anchors.centerIn: parent
                    icon: GuideIcons.play
                    size: 16
                    strokeWidth: 1.7
                    color: AppColors.muted
                }
                ProgressTick {
                    visible: !root.busy && root.mark === "bar"
                    anchors.verticalCenter: parent.verticalCenter
                    progress: root.progress
                }
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: AppColors.alpha(AppColors.border, 0.35)
        }
    }
}
