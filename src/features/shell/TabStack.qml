import QtQuick
import Quintaro.Shell
import Quintaro.Navigation
import Quintaro.Home

// The four tabs, each built on its first visit and kept with its state while another shows. In
// the wide layout every tab but Home is capped at 1100 wide. Home shows first; the other tabs are
// named by file, so their screens' types are compiled on the first visit, not before the first
// frame.
Item {
    id: root
    objectName: "tabStack"
    required property ShellController controller
    readonly property bool capped: controller.wide

    component TabSlot: Loader {
        required property int tab
        // What a tab loaded by file caps its column at.
        property real maxWidth: Infinity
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
        maxWidth: root.capped ? 1100 : Infinity
        source: "DownloadsTab.qml"
    }
    TabSlot {
        objectName: "collectionTab"
        tab: DockTab.Collection
        maxWidth: root.capped ? 1100 : Infinity
        source: "CollectionTab.qml"
    }
    TabSlot {
        objectName: "meTab"
        tab: DockTab.Me
        maxWidth: root.capped ? 1100 : Infinity
        source: "MeTab.qml"
    }
}
