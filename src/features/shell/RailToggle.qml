import QtQuick
import QtQuick.Controls.Basic
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Shell

// Collapses the sidebar to its glyphs and expands it again.
Item {
    id: root
    property bool collapsed: false
    signal toggled()
    readonly property string hint: collapsed ? "Expand sidebar" : "Collapse sidebar"

    // A side panel on the 24-unit grid: a rounded frame, its divider and two marks.
    readonly property var panelIcon: [
        ["path", { d: "M2 12C2 8.31087 2 6.4663 2.81382 5.15877C3.1149 4.67502 3.48891 4.25427 3.91891 3.91554C5.08116 3 6.72077 3 10 3H14C17.2792 3 18.9188 3 20.0811 3.91554C20.5111 4.25427 20.8851 4.67502 21.1862 5.15877C22 6.4663 22 8.31087 22 12C22 15.6891 22 17.5337 21.1862 18.8412C20.8851 19.325 20.5111 19.7457 20.0811 20.0845C18.9188 21 17.2792 21 14 21H10C6.72077 21 5.08116 21 3.91891 20.0845C3.48891 19.7457 3.1149 19.325 2.81382 18.8412C2 17.5337 2 15.6891 2 12Z",
                   strokeWidth: "1.5" }],
        ["path", { d: "M9.5 3L9.5 21", strokeWidth: "1.5", strokeLinejoin: "round" }],
        ["path", { d: "M5 7H6M5 10H6", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]

    width: parent ? parent.width : 0
    height: 40

    Tactile {
        objectName: "railToggle"
        x: 8
        y: 1
        width: root.width - 16
        height: 38
        pressedScale: 0.985
        onTap: root.toggled()

        Accessible.role: Accessible.Button
        Accessible.name: root.hint
        AppToolTip {
            visible: hover.hovered
            text: root.hint
        }

        HoverHandler {
            id: hover
            cursorShape: Qt.PointingHandCursor
        }

        Rectangle {
            id: box
            anchors.fill: parent
            radius: 8
            color: SidebarStyle.rowFill(hover.hovered, false)
            Behavior on color {
                enabled: !Motion.animationsOff
                ColorAnimation { duration: 120 }
            }

            AppIcon {
                id: icon
                x: root.collapsed ? (box.width - width) / 2 : 10
                anchors.verticalCenter: parent.verticalCenter
                icon: root.panelIcon
                size: 20
                strokeWidth: 1.7
                color: AppColors.muted
            }
            AppText {
                visible: !root.collapsed
                x: icon.x + icon.width + 12
                width: box.width - x - 10
                anchors.verticalCenter: parent.verticalCenter
                text: "Collapse"
                font: AppTypography.body(13.5, { weight: 500 })
                color: AppColors.muted
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
    }
}
