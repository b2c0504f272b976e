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
        id: slot
        required property int tab
        // A tab other than Home: its screen's file, loaded into a capped column on the first visit.
        property url screenUrl
        property var screenProperties: ({})
        anchors.fill: parent
        active: (root.controller.visitedTabs & (1 << tab)) !== 0
        visible: root.controller.selectedTab === tab
        sourceComponent: Component {
            CappedColumn {
                maxWidth: root.capped ? 1100 : Infinity
                screenUrl: slot.screenUrl
                screenProperties: slot.screenProperties
            }
        }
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
        screenUrl: "qrc:/Quintaro/Download/DownloadsScreen.qml"
    }
    TabSlot {
        objectName: "collectionTab"
        tab: DockTab.Collection
        screenUrl: "qrc:/Quintaro/Collection/ListsScreen.qml"
        screenProperties: ({ pushed: false })
    }
    TabSlot {
        objectName: "meTab"
        tab: DockTab.Me
        screenUrl: "qrc:/Quintaro/Me/MeScreen.qml"
    }
}
