import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Download

// One item of the dock: a glyph in a circle that fills when selected, and its label.
Tactile {
    id: root
    property string label
    property int mark: NavMark.Home
    property bool selected: false
    property bool showsDownloadCount: false
    readonly property int animationMs: Motion.animationsOff ? 0 : 220

    objectName: "dockItem:" + label
    pressedScale: 0.9
    height: column.height

    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.selectable: true
    Accessible.selected: root.selected

    Column {
        id: column
        width: root.width
        spacing: 2

        Rectangle {
            id: circle
            anchors.horizontalCenter: parent.horizontalCenter
            width: 34
            height: 34
            radius: 17
            color: root.selected ? AppColors.alpha(AppColors.accent, 0.14) : "transparent"
            Behavior on color {
                ColorAnimation { duration: root.animationMs; easing.type: Easing.OutCubic }
            }

            NavIcon {
                id: icon
                anchors.centerIn: parent
                width: 20
                height: 20
                size: 20
                mark: root.mark
                strokeWidth: root.selected ? 2.0 : 1.7
                color: root.selected ? AppColors.accent : AppColors.muted
                scale: root.selected ? 1.06 : 1.0
                Behavior on scale {
                    NumberAnimation { duration: root.animationMs; easing.type: Easing.OutCubic }
                }
            }
            DownloadCountBadge {
                active: root.showsDownloadCount
                ringColor: AppColors.sheet
                x: icon.x + icon.width + 5 - width
                y: icon.y - 3
            }
        }

        AppText {
            width: root.width
            horizontalAlignment: Text.AlignHCenter
            text: root.label
            font: AppTypography.body(10.5, { weight: root.selected ? 600 : 500, letterSpacing: -0.1 })
            color: root.selected ? AppColors.accent : AppColors.muted
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPointSize: 6
        }
    }
}
