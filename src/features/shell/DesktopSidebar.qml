import QtQuick
import Quintaro.Theme
import Quintaro.Shell

// The wide layout's left column: Search and Home, the Library group, the collapse toggle and the
// account footer. 240 wide, 62 when collapsed.
Rectangle {
    id: root
    objectName: "desktopSidebar"
    required property ShellController controller
    readonly property bool collapsed: controller.railCollapsed

    readonly property var searchRows: controller.sidebarRows.filter(row => row.group === "search")
    readonly property var tabRows: controller.sidebarRows.filter(row => row.group === "tabs")
    readonly property var libraryRows: controller.sidebarRows.filter(row => row.group === "library")

    width: collapsed ? 62 : 240
    color: AppColors.card

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: AppColors.border
    }

    Column {
        id: top
        width: parent.width - 1
        Item { width: 1; height: 12 }
        Repeater {
            model: root.searchRows
            SidebarRow {
                required property var modelData
                label: modelData.label
                mark: modelData.mark
                collapsed: root.collapsed
                selected: false
                onTapped: root.controller.activateRow(modelData.id)
            }
        }
        Item { width: 1; height: root.searchRows.length > 0 ? 10 : 0 }
        Repeater {
            model: root.tabRows
            SidebarRow {
                required property var modelData
                label: modelData.label
                mark: modelData.mark
                collapsed: root.collapsed
                selected: root.controller.selectedRow === modelData.id
                onTapped: root.controller.activateRow(modelData.id)
            }
        }
        Item { width: 1; height: 18 }
        AppText {
            objectName: "libraryHeading"
            visible: !root.collapsed
            x: 18
            width: parent.width - 36
            height: implicitHeight + 6
            text: "Library"
            font: AppTypography.body(11, { weight: 600, letterSpacing: 0.4 })
            color: AppColors.alpha(AppColors.muted, 0.7)
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Repeater {
            model: root.libraryRows
            SidebarRow {
                required property var modelData
                label: modelData.label
                mark: modelData.mark
                collapsed: root.collapsed
                selected: root.controller.selectedRow === modelData.id
                onTapped: root.controller.activateRow(modelData.id)
            }
        }
    }

    Column {
        width: parent.width - 1
        anchors.bottom: parent.bottom
        RailToggle {
            collapsed: root.collapsed
            onToggled: root.controller.toggleRail()
        }
        Item { width: 1; height: 4 }
        AccountFooter {
            collapsed: root.collapsed
            selected: root.controller.selectedRow === "account"
            onTapped: root.controller.openAccount()
        }
        Item { width: 1; height: 10 }
    }
}
