import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Shell

// The narrow layout's floating dock: a pill of five items over the bottom of the content.
Item {
    id: root
    required property ShellController controller
    readonly property real itemWidth: Math.min(72, (width - 32 - 18) / 5)

    height: pill.height + 12

    BoxShadow {
        target: pill
        cornerRadius: pill.radius
        shadowColor: "#73000000"
        offsetY: 10
        blurRadius: 28
    }
    Rectangle {
        id: pill
        objectName: "app-dock"
        anchors.horizontalCenter: parent.horizontalCenter
        width: row.width + 2 * (8 + border.width)
        height: 68
        radius: height / 2
        color: AppColors.sheet
        border.width: 1
        border.color: AppColors.alpha(AppColors.fg, 0.12)

        Row {
            id: row
            x: 8 + pill.border.width
            anchors.verticalCenter: parent.verticalCenter
            Repeater {
                model: root.controller.dockItems
                DockItem {
                    id: item
                    required property var modelData
                    width: root.itemWidth
                    label: modelData.label
                    mark: modelData.mark
                    selected: modelData.tab >= 0 && modelData.tab === root.controller.selectedTab
                    showsDownloadCount: modelData.tab === DockTab.Downloads
                    onTap: {
                        if (modelData.tab < 0)
                            root.controller.openSearch(item)
                        else
                            root.controller.go(modelData.tab)
                    }
                }
            }
        }
    }
}
