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
    property alias listId: listPage.listId
    property alias owned: listPage.owned
    property string name
    property var description: null
    property int itemCount: 0
    property var ownerName: null
    property var ownerImage: null
    property var owner: null

    ListPageController {
        id: listPage
        view: root
        onDeleted: {
            const navigator = Navigators.of(root)
            if (navigator)
                navigator.pop(true)
        }
    }

    Component.onCompleted: {
        listPage.name = root.name
        listPage.setDescription(root.description)
        listPage.itemCount = root.itemCount
        if (root.ownerName !== null && root.ownerName !== undefined)
            listPage.ownerName = root.ownerName
        if (root.ownerImage !== null && root.ownerImage !== undefined)
            listPage.ownerImage = root.ownerImage
        if (root.owner !== null && root.owner !== undefined)
            listPage.owner = root.owner
        listPage.loadSaved()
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
                name: listPage.name
                description: listPage.description
                byline: listPage.byline
                ownerName: listPage.ownerName
                ownerImage: listPage.ownerImage
                ownerHandle: listPage.owner
                isPublic: listPage.isPublic
                saved: listPage.saved
                owner: listPage.canAdd
                onToggleSaved: listPage.toggleSaved()
                onAddTitles: listPage.addTitles()
                onEditList: listPage.editList()
                onDeleteList: listPage.deleteList()
            }
        }
    }

    // The collection loads once: after the owner adds titles it is built afresh.
    Repeater {
        model: [listPage.reloadCounter]
        CollectionScreen {
            objectName: "listTitles"
            width: root.width
            height: root.height
            title: listPage.name
            layout: "detail"
            showCount: false
            numbered: true
            header: listHeader
            fetch: ({ kind: "list", source: listPage })
            remover: listPage.canAdd ? listPage.remover : null
        }
    }
}
