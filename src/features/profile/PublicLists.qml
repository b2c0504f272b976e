import QtQuick
import Quintaro.Profile
import Quintaro.Theme
import Quintaro.Navigation

// "Public lists": five at first, five more per "Show more", and "Show all N" for the page of
// every list.
ProfileCard {
    id: root
    objectName: "publicLists"
    property var lists: []
    property string title
    property int shown: 5
    signal opened(var list)

    Column {
        width: parent.width
        spacing: 16
        Item {
            width: parent.width
            height: Math.max(heading.implicitHeight, countChip.implicitHeight)
            SectionHeading { id: heading; title: "Public lists"; eyebrow: "COLLECTIONS" }
            ProfileChip {
                id: countChip
                objectName: "listCountChip"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                filled: true
                label: String(root.lists.length)
            }
        }
        ListGrid {
            width: parent.width
            lists: root.lists.slice(0, Math.min(root.shown, root.lists.length))
            onOpened: list => root.opened(list)
        }
        Row {
            visible: root.shown < root.lists.length
            width: parent.width
            spacing: 10
            MoreButton {
                objectName: "showMoreLists"
                width: (parent.width - 10) / 2
                label: "Show more"
                onTap: root.shown = Math.min(root.shown + 5, root.lists.length)
            }
            MoreButton {
                objectName: "showAllLists"
                width: (parent.width - 10) / 2
                highlighted: true
                label: "Show all " + root.lists.length
                onTap: Navigators.of(root).push(Qt.resolvedUrl("UserListsScreen.qml"),
                                               { title: root.title, lists: root.lists })
            }
        }
    }
}
