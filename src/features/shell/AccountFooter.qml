import QtQuick
import QtQuick.Controls.Basic
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Session
import Quintaro.Shell

// The signed-in account at the foot of the sidebar, or "Sign in" when nobody is.
Item {
    id: root
    property bool selected: false
    property bool collapsed: false
    signal tapped()
    readonly property string label: AuthService.signedIn ? AuthService.user.name : "Sign in"
    readonly property string initial: AuthService.signedIn ? AuthService.user.initial : "?"

    width: parent ? parent.width : 0
    height: 46

    Tactile {
        objectName: "accountFooter"
        x: 8
        width: root.width - 16
        height: root.height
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
            radius: 10
            color: SidebarStyle.rowFill(hover.hovered, root.selected)
            Behavior on color {
                enabled: !Motion.animationsOff
                ColorAnimation { duration: 120 }
            }

            Rectangle {
                id: avatar
                x: root.collapsed ? (box.width - width) / 2 : 8
                anchors.verticalCenter: parent.verticalCenter
                width: 30
                height: 30
                radius: 8
                color: AppColors.placeholder
                AppText {
                    objectName: "accountInitial"
                    anchors.centerIn: parent
                    text: root.initial
                    font: AppTypography.head(13, { weight: 600 })
                    color: root.selected ? AppColors.primary : AppColors.muted
                }
            }
            AppText {
                objectName: "accountLabel"
                visible: !root.collapsed
                x: avatar.x + avatar.width + 10
                width: box.width - x - 8
                anchors.verticalCenter: parent.verticalCenter
                text: root.label
                font: AppTypography.body(13, { weight: 600 })
                color: AppColors.fg
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
    }
}
