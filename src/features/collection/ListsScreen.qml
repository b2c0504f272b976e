import QtQuick
import Quintaro.Collection
import Quintaro.Navigation
import Quintaro.Theme
import Quintaro.Widgets

// The public lists index: the lists of one content type in one order, searchable, with votes,
// watch progress and a button that makes a new list. "Franchises" shows the franchises index in
// its place; its "Lists" comes back with the lists as they were.
Item {
    id: root
    objectName: "ListsScreen"
    property bool pushed: false
    readonly property ListsIndexController controller: lists

    ListsIndexController {
        id: lists
        view: root
    }

    Loader {
        anchors.fill: parent
        active: lists.franchisesMode
        sourceComponent: FranchisesScreen {
            pushed: root.pushed
            backToLists: function() { lists.franchisesMode = false }
        }
    }

    Loader {
        anchors.fill: parent
        active: !lists.franchisesMode
        sourceComponent: listsPage
    }

    Component {
        id: listsPage
        // The Loader sizes its item to itself: the grid sits inside with its own margins.
        Item {
            GridView {
                id: grid
                objectName: "listsGrid"
                readonly property real pad: 16
                readonly property real gap: 20
                // The width the cards share, gaps between them included.
                readonly property real available: width - gap
                readonly property int columns: Math.max(1, Math.floor((available + gap) / 340))
                readonly property real cardWidth: (available - (columns - 1) * gap) / columns

                x: pad
                width: parent.width - 2 * pad + gap
                height: parent.height
                cellWidth: width / columns
                cellHeight: cardWidth / 2 + 182 + 44 + gap
                bottomMargin: 24 + DockMetrics.clearance
                boundsBehavior: Flickable.DragAndOvershootBounds
                clip: true
                model: lists.rows

                header: Column {
                    width: grid.available
                    spacing: 0
                    Item {
                        visible: root.pushed
                        width: parent.width
                        height: visible ? back.implicitHeight : 0
                        BackRow { id: back; x: -grid.pad; width: grid.available + 2 * grid.pad }
                    }
                    Item { width: 1; height: 16 }
                    CollectionsTabs {
                        width: parent.width
                        mode: CollectionsMode.Lists
                        caption: lists.caption
                        onModeTapped: (mode) => { if (mode === CollectionsMode.Franchises) lists.franchisesMode = true }
                        onQueried: (text) => lists.setQuery(text)
                        Item {
                            width: parent.width
                            height: 40
                            Row {
                                spacing: 8
                                anchors.verticalCenter: parent.verticalCenter
                                LiquidSelectPill {
                                    objectName: "listsTypePill"
                                    options: lists.typeOptions
                                    selected: lists.type
                                    inset: 12
                                    onChosen: (value) => lists.chooseType(value)
                                }
                                LiquidSelectPill {
                                    objectName: "listsSortPill"
                                    options: lists.sortOptions
                                    selected: lists.sort
                                    inset: 12
                                    onChosen: (value) => lists.chooseSort(value)
                                }
                            }
                            Tactile {
                                objectName: "newListButton"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                width: 40
                                height: 40
                                focusRadius: 20
                                Accessible.role: Accessible.Button
                                Accessible.name: "New list"
                                onTap: lists.createList()
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 20
                                    color: AppColors.accent
                                    AppIcon {
                                        anchors.centerIn: parent
                                        icon: ListIcons.plus
                                        size: 20
                                        color: AppColors.primaryFg
                                    }
                                }
                            }
                        }
                    }
                    Item { width: 1; height: 20 }
                    SkeletonShimmer {
                        objectName: "listsSkeleton"
                        visible: lists.face === "loading"
                        width: parent.width
                        height: visible ? implicitHeight : 0
                        Flow {
                            width: grid.available
                            spacing: grid.gap
                            Repeater {
                                model: 3
                                Column {
                                    width: grid.cardWidth
                                    spacing: 10
                                    Skeleton { width: parent.width; height: parent.width / 2; radius: 16 }
                                    SkeletonLine { widthFactor: 0.7; height: 14 }
                                    SkeletonLine { widthFactor: 0.9; height: 11 }
                                    SkeletonLine { widthFactor: 0.5; height: 11 }
                                }
                            }
                        }
                    }
                    CollectionsEmptyState {
                        objectName: "listsMessage"
                        visible: lists.face === "error" || lists.face === "empty"
                        width: parent.width
                        height: visible ? implicitHeight : 0
                        AppText {
                            objectName: "listsMessageText"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: lists.face === "error" ? "Couldn't load lists. Check your connection and try again."
                                                         : "No lists matched."
                            font: AppTypography.body(14)
                            color: AppColors.muted
                            wrapMode: Text.Wrap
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
                        width: grid.cardWidth
                        item: cell.modelData
                        onTap: ListCardKit.openFromIndex(root, cell.modelData)
                    }
                    ListOwnerRow {
                        objectName: "listOwnerRow_" + cell.modelData.id
                        x: 2
                        y: card.y + card.height + 8
                        width: grid.cardWidth - 4
                        item: cell.modelData
                        onVote: (value) => lists.vote(cell.modelData.id, value)
                    }
                }
            }
        }
    }
}
