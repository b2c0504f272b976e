import QtQuick
import Quintaro.Collection
import Quintaro.Navigation
import Quintaro.Theme
import Quintaro.Widgets

// One franchise's page: every title of it as a collection page under a header with its name, a
// bookmark that saves it and its description, four lines until "Read More".
Item {
    id: root
    objectName: "FranchiseScreen"
    // What the page was opened with; the detail may bring a fuller name and description.
    property string slug
    property string name
    property var description: null
    readonly property FranchisePageController controller: page

    FranchisePageController {
        id: page
        view: root
        slug: root.slug
    }

    Component.onCompleted: {
        page.configure(root.name, root.description)
        page.start()
    }

    Component {
        id: franchiseHeader
        Item {
            implicitHeight: header.implicitHeight
            FranchiseHeader {
                id: header
                objectName: "franchiseHeader"
                x: 24
                width: parent.width - 48
                name: page.name
                description: page.description
                saved: page.saved
                canSave: page.hasId
                onSave: page.toggleSaved()
            }
        }
    }

    CollectionScreen {
        objectName: "franchiseTitles"
        anchors.fill: parent
        title: page.name
        showFilters: true
        showWatchStatus: true
        showCount: true
        allowListView: true
        numbered: true
        layout: "detail"
        header: franchiseHeader
        fetch: ({ kind: "franchise", source: page })
    }
}
