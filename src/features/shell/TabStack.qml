import QtQuick
import Quintaro.Shell
import Quintaro.Navigation
import Quintaro.Home
import Quintaro.Download
import Quintaro.Collection
import Quintaro.Me

// The four tabs, each built on its first visit and kept with its state while another shows. In
// the wide layout every tab but Home is capped at 1100 wide.
Item {
    id: root
    objectName: "tabStack"
    required property ShellController controller
    readonly property bool capped: controller.wide

    component TabSlot: Loader {
        required property int tab
        anchors.fill: parent
        active: (root.controller.visitedTabs & (1 << tab)) !== 0
        visible: root.controller.selectedTab === tab
    }

    TabSlot {
        objectName: "homeTab"
        tab: DockTab.Home
        sourceComponent: CappedColumn {
            HomeScreen { anchors.fill: parent }
        }
    }
    TabSlot {
        objectName: "downloadsTab"
        tab: DockTab.Downloads
        sourceComponent: CappedColumn {
            maxWidth: root.capped ? 1100 : Infinity
            DownloadsScreen { anchors.fill: parent }
        }
    }
    TabSlot {
        objectName: "collectionTab"
        tab: DockTab.Collection
        sourceComponent: CappedColumn {
            maxWidth: root.capped ? 1100 : Infinity
            ListsScreen { anchors.fill: parent; pushed: false }
        }
    }
    TabSlot {
        objectName: "meTab"
        tab: DockTab.Me
        sourceComponent: CappedColumn {
            maxWidth: root.capped ? 1100 : Infinity
            MeScreen { anchors.fill: parent }
        }
    }
}
