import QtQuick
import Quintaro.Collection
import Quintaro.Navigation

// The lists page pushed from the library: a back row over the lists view.
Item {
    id: root
    objectName: "savedListsPage"

    BackRow { id: back; width: root.width }
    ListsScreen {
        anchors.top: back.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        pushed: true
    }
}
