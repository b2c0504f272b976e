import QtQuick
import Quintaro.Theme

// The latest import: its state, a line of counts and, while it runs, how far it has come.
Rectangle {
    id: root
    objectName: "importJobPanel"
    property string title
    property string detail
    property real fill: 0.04
    property bool running: false
    property bool failed: false
    property color colour: "#00E054"

    height: column.height + 32
    radius: 16
    color: AppColors.bg
    border.width: 1
    border.color: failed ? AppColors.alpha(AppColors.danger, 0.4) : AppColors.alpha(AppColors.border, 0.8)

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        AppText {
            objectName: "importJobTitle"
            width: parent.width
            text: root.title
            font: AppTypography.head(14.5, { weight: 600, letterSpacing: 0 })
            color: root.failed ? AppColors.danger : AppColors.fg
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 4 }
        AppText {
            objectName: "importJobDetail"
            width: parent.width
            text: root.detail
            font: AppTypography.body(12.5)
            color: AppColors.muted
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 12; visible: root.running }
        Rectangle {
            objectName: "importJobTrack"
            visible: root.running
            width: parent.width
            height: 6
            radius: 3
            color: AppColors.placeholder
            Rectangle {
                objectName: "importJobFill"
                height: parent.height
                radius: 3
                width: parent.width * Math.max(0.04, Math.min(1, root.fill))
                color: root.colour
            }
        }
    }
}
