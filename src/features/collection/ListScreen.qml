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
        onReloadCounterChanged: reload()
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
        controller.reload()
    }

    ListView {
        id: titles
        objectName: "listTitles"
        anchors.fill: parent
        bottomMargin: 24 + DockMetrics.clearance
        boundsBehavior: Flickable.StopAtBounds
        model: controller.phase === "ready" ? controller.titles : []
        header: Column {
            width: titles.width
            BackRow {}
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
            Item { width: 1; height: 16 }
            AppText {
                objectName: "listTitlesMessage"
                visible: controller.phase !== "ready" || controller.titles.length === 0
                x: 24
                width: parent.width - 48
                height: visible ? implicitHeight + 32 : 0
                topPadding: 16
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: AppColors.muted
                font: AppTypography.body(14)
                text: controller.phase === "loading" ? "Loading\u2026"
                    : controller.phase === "failed" ? "Couldn't load this list. Check your connection."
                    : "Nothing in this list yet."
            }
            RetryButton {
                visible: controller.phase === "failed"
                anchors.horizontalCenter: parent.horizontalCenter
                label: "Retry"
                onTriggered: controller.reload()
            }
        }
        delegate: ContentListRow {
            required property var modelData
            required property int index
            x: 12
            width: titles.width - 24
            contentId: modelData.contentId
            title: modelData.title
            posterUrl: modelData.posterUrl
            backdropUrl: modelData.backdropUrl
            contentType: modelData.contentType
            runtime: modelData.runtime
            year: modelData.year
            typeLabel: modelData.typeLabel
            ratingLabel: modelData.ratingLabel
            votes: modelData.votes
            note: modelData.note
            plot: modelData.plot
            position: index + 1
            removable: controller.canAdd
            onRemove: controller.removeTitle(modelData.contentId)
        }
    }
}
