import QtQuick
import QtQuick.Controls.Basic
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Shell
import Quintaro.Download

// One row of the sidebar: a navigation glyph and, when expanded, its label. The Downloads row
// carries the count of downloads in progress.
Item {
    id: root
    property string label
    property int mark: NavMark.Home
    property bool selected: false
    property bool collapsed: false
    readonly property bool hovered: hover.hovered
    signal tapped()

    width: parent ? parent.width : 0
    height: 40

    Tactile {
        id: press
        objectName: "sidebarRow:" + root.label
        x: 8
        y: 1
        width: root.width - 16
        height: 38
        pressedScale: 0.985
        onTap: root.tapped()

        Accessible.role: Accessible.Button
        Accessible.name: root.label
        Accessible.selectable: true
        Accessible.selected: root.selected
        AppToolTip {
            visible: root.collapsed && hover.hovered
            text: root.label
        }

        HoverHandler {
            id: hover
            cursorShape: Qt.PointingHandCursor
        }

        Rectangle {
            id: box
            anchors.fill: parent
            radius: 8
            color: SidebarStyle.rowFill(hover.hovered, root.selected)
            Behavior on color {
                enabled: !Motion.animationsOff
                ColorAnimation { duration: 120 }
            }

            NavIcon {
                id: icon
                x: root.collapsed ? (box.width - width) / 2 : 10
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                size: 20
                mark: root.mark
                strokeWidth: root.selected ? 2.0 : 1.7
                color: root.selected ? AppColors.primary : AppColors.muted
            }
            DownloadCountBadge {
                active: root.collapsed && root.mark === NavMark.Download
                ringColor: AppColors.card
                x: icon.x + icon.width + 1 - width
                y: icon.y - 1
            }

            AppText {
                id: text
                visible: !root.collapsed
                x: icon.x + icon.width + 12
                width: box.width - x - 10 - (badge.visible ? badge.width + 8 : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: root.label
                font: AppTypography.body(13.5, { weight: root.selected ? 600 : 500, letterSpacing: 0 })
                color: root.selected ? AppColors.fg : AppColors.muted
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            DownloadCountBadge {
                id: badge
                active: !root.collapsed && root.mark === NavMark.Download
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
