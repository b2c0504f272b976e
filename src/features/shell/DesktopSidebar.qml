import QtQuick
import Quintaro.Theme
import Quintaro.Session
import Quintaro.Shell
import Quintaro.Search

// The wide layout's left column: Search and Home, the Library group, the collapse toggle and the
// account footer. 240 wide, 62 when collapsed.
Rectangle {
    id: root
    objectName: "desktopSidebar"
    required property ShellController controller
    // The shell's view: Search opens the overlay from there.
    required property Item shellView
    readonly property bool collapsed: controller.railCollapsed
    readonly property bool onTabRoot: controller.libraryKey.length === 0

    // Library rows in their order: label, mark, the library key it opens (none: the tab).
    readonly property var libraryRows: [
        { label: "Collections", mark: NavMark.Collection, key: "" },
        { label: "Browse", mark: NavMark.Browse, key: "browse" },
        { label: "Circles", mark: NavMark.Collection, key: "circles" },
        { label: "Downloads", mark: NavMark.Download, key: "downloads" }
    ]
    readonly property var searchRows: controller.primaryRows.filter(row => row.tab < 0)
    readonly property var tabRows: controller.primaryRows.filter(row => row.tab >= 0)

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
                onTapped: SearchOverlayOpener.show(root.shellView)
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
                selected: root.controller.selectedTab === modelData.tab && root.onTabRoot
                onTapped: root.controller.go(modelData.tab)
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
                selected: modelData.key.length === 0
                          ? root.controller.selectedTab === DockTab.Collection && root.onTabRoot
                          : root.controller.libraryKey === modelData.key
                onTapped: {
                    if (modelData.key.length === 0)
                        root.controller.go(DockTab.Collection)
                    else
                        root.controller.openLibrary(modelData.key)
                }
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
            selected: root.controller.selectedTab === DockTab.Me && root.onTabRoot
            onTapped: {
                if (AuthService.signedIn)
                    root.controller.go(DockTab.Me)
                else
                    root.controller.openLibrary("signin")
            }
        }
        Item { width: 1; height: 10 }
    }
}
