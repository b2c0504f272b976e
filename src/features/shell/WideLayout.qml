import QtQuick
import Quintaro.Navigation
import Quintaro.Shell

// The wide layout: the sidebar, and beside it the inner navigator whose first page holds the tab
// stack and which takes every page opened from inside the content area.
Item {
    id: root
    required property ShellController controller
    readonly property Item tabHost: tabHost
    readonly property Navigator navigator: inner.navigator

    DesktopSidebar {
        id: sidebar
        height: parent.height
        controller: root.controller
    }

    NavigatorStack {
        id: inner
        objectName: "innerNavigator"
        x: sidebar.width
        width: parent.width - sidebar.width
        height: parent.height
        clip: true
        initialItem: Item {
            id: tabHost
            objectName: "tabHost"
        }
    }

    // Once the navigator holds its first route; the controller lets go of it when the layout
    // turns narrow.
    Binding {
        target: root.controller
        property: "innerNavigator"
        value: inner.navigator.stack ? inner.navigator : null
    }
}
