import QtQuick
import Quintaro.Collection
import Quintaro.Navigation
import Quintaro.Theme
import Quintaro.Widgets

// The page of one user list: its header, and its titles numbered in the list's order. A visitor
// saves it; its owner adds and removes titles, edits it and deletes it. Closes with true once the
// list is deleted.
Item {
    id: root
    objectName: "ListScreen"
    property alias listId: controller.listId
    property alias owned: controller.owned
    property string name
    property var description: null
    property int itemCount: 0
    property var ownerName: null
    property var ownerImage: null
    property var owner: null

    ListPageController {
        id: controller
        view: root
        onDeleted: {
            const navigator = Navigators.of(root)
            if (navigator)
                navigator.pop(true)
        }
    }

    Component.onCompleted: {
        controller.name = root.name
        controller.setDescription(root.description)
        controller.itemCount = root.itemCount
        if (root.ownerName !== null && root.ownerName !== undefined)
            controller.ownerName = root.ownerName
        if (root.ownerImage !== null && root.ownerImage !== undefined)
            controller.ownerImage = root.ownerImage
        if (root.owner !== null && root.owner !== undefined)
            controller.owner = root.owner
        controller.loadSaved()
    }

    Component {
        id: listHeader
        Item {
            implicitHeight: header.implicitHeight
            ListHeader {
                id: header
                objectName: "listHeader"
                x: 24
                width: parent.width - 48
                name: controller.name
                description: controller.description
                byline: controller.byline
                ownerName: controller.ownerName
                ownerImage: controller.ownerImage
                ownerHandle: controller.owner
                isPublic: controller.isPublic
                saved: controller.saved
                owner: controller.canAdd
                onToggleSaved: controller.toggleSaved()
                onAddTitles: controller.addTitles()
                onEditList: controller.editList()
                onDeleteList: controller.deleteList()
            }
        }
    }

    // The collection loads once: after the owner adds titles it is built afresh.
    Repeater {
        model: [controller.reloadCounter]
        CollectionScreen {
            objectName: "listTitles"
            width: root.width
            height: root.height
            title: controller.name
            layout: "detail"
            showCount: false
            numbered: true
            header: listHeader
            fetch: ({ kind: "list", source: controller })
            remover: controller.canAdd ? controller.remover : null
        }
    }
}
