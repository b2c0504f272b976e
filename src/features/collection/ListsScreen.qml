import QtQuick
import Quintaro.Collection
import Quintaro.Navigation
import Quintaro.Theme
import Quintaro.Widgets

// The Collections tab until its own index lands: the public lists, most voted first, as cards
// that open their page, each with its owner row and vote, and a button that makes a new list.
Item {
    id: root
    objectName: "ListsScreen"
    property bool pushed: false

    PublicListsController {
        id: lists
        view: root
        Component.onCompleted: load()
    }

    GridView {
        id: grid
        objectName: "listsGrid"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        readonly property int columns: Math.max(1, Math.floor(width / 300))
        cellWidth: width / columns
        cellHeight: (cellWidth - 16) / 2 + 236
        bottomMargin: 24 + DockMetrics.clearance
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: lists.items
        header: Item {
            width: grid.width
            height: 84
            AppText {
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                text: "Lists"
                font: AppTypography.head(28, { weight: 700 })
            }
            Tactile {
                objectName: "newListButton"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: newListRow.implicitWidth + 32
                height: 42
                focusRadius: 21
                Accessible.role: Accessible.Button
                Accessible.name: "New list"
                onTap: lists.newList()
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: AppColors.primary
                    Row {
                        id: newListRow
                        anchors.centerIn: parent
                        spacing: 6
                        AppIcon { anchors.verticalCenter: parent.verticalCenter; icon: ListIcons.plus; size: 16; color: AppColors.primaryFg }
                        AppText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "New list"
                            font: AppTypography.head(14, { weight: 700, letterSpacing: 0 })
                            color: AppColors.primaryFg
                        }
                    }
                }
            }
        }
        delegate: Item {
            id: cell
            required property var modelData
            width: grid.cellWidth
            height: grid.cellHeight
            ListCard {
                id: card
                objectName: "listCard_" + cell.modelData.id
                x: 8
                y: 8
                width: cell.width - 16
                item: cell.modelData
                onTap: ListCardKit.openFromIndex(root, cell.modelData)
            }
            ListOwnerRow {
                objectName: "listOwnerRow_" + cell.modelData.id
                x: 10
                y: card.y + card.height + 8
                width: cell.width - 20
                item: cell.modelData
                onVote: (value) => lists.vote(cell.modelData.id, value)
            }
        }
    }

    AppText {
        visible: lists.phase !== "ready"
        anchors.centerIn: parent
        text: lists.phase === "loading" ? "Loading\u2026" : "Couldn't load the lists. Check your connection."
        font: AppTypography.body(14)
        color: AppColors.muted
    }
}
