import QtQuick
import Quintaro.Collection
import Quintaro.Navigation
import Quintaro.Theme
import Quintaro.Widgets

// The franchises index: every franchise in the day's featured order (the home row's pinned
// franchises first) or another order, searchable, each saved from its card and opened on its
// page. "Lists" goes back to the lists index it was shown from, or puts one in this page's place.
Item {
    id: root
    objectName: "FranchisesScreen"
    property var pinnedSlugs: []
    property bool pushed: false
    // Called by "Lists" when the lists index shows this one in its place; null otherwise.
    property var backToLists: null
    readonly property FranchisesIndexController controller: franchises

    FranchisesIndexController {
        id: franchises
        view: root
        pinnedSlugs: root.pinnedSlugs || []
    }

    GridView {
        id: grid
        objectName: "franchisesGrid"
        readonly property real pad: 16
        readonly property real gap: 16
        readonly property real available: width - gap
        readonly property int columns: franchises.columnsFor(available)
        readonly property real cardWidth: (available - (columns - 1) * gap) / columns

        x: pad
        width: parent.width - 2 * pad + gap
        height: parent.height
        cellWidth: width / columns
        cellHeight: 132 + gap
        bottomMargin: 24 + (root.pushed ? 0 : DockMetrics.clearance)
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        model: franchises.rows

        header: Column {
            width: grid.available
            Item {
                visible: root.pushed
                width: parent.width
                height: visible ? back.implicitHeight : 0
                BackRow { id: back; x: -grid.pad; width: grid.available + 2 * grid.pad }
            }
            Item { width: 1; height: 16 }
            CollectionsTabs {
                width: parent.width
                mode: CollectionsMode.Franchises
                caption: franchises.caption
                onModeTapped: (mode) => {
                    if (mode !== CollectionsMode.Lists)
                        return
                    if (typeof root.backToLists === "function")
                        root.backToLists()
                    else
                        franchises.replaceWithLists(root)
                }
                onQueried: (text) => franchises.setQuery(text)
                Item {
                    width: parent.width
                    height: 40
                    LiquidSelectPill {
                        objectName: "franchisesSortPill"
                        anchors.verticalCenter: parent.verticalCenter
                        options: franchises.sortOptions
                        selected: franchises.sortKey
                        inset: 14
                        onChosen: (value) => franchises.chooseSort(value)
                    }
                }
            }
            Item { width: 1; height: 20 }
            SkeletonShimmer {
                objectName: "franchisesSkeleton"
                visible: franchises.face === "loading"
                width: parent.width
                height: visible ? implicitHeight : 0
                Column {
                    width: grid.available
                    spacing: grid.gap
                    Repeater {
                        model: 4
                        Skeleton { width: Math.min(grid.available, 420); height: 132; radius: 18.4 }
                    }
                }
            }
            CollectionsEmptyState {
                objectName: "franchisesMessage"
                visible: franchises.face === "error" || franchises.face === "empty"
                width: parent.width
                height: visible ? implicitHeight : 0
                Column {
                    width: parent.width
                    spacing: 8
                    AppText {
                        objectName: "franchisesMessageText"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        font: AppTypography.body(14)
                        color: franchises.face === "empty" && franchises.query.length > 0 ? AppColors.fg : AppColors.muted
                        text: franchises.face === "error" ? "Couldn't load the franchise index."
                              : franchises.query.length > 0 ? "No franchise here matched \u201C" + franchises.query + "\u201D."
                              : "No franchises yet"
                    }
                    AppText {
                        objectName: "franchisesNoMatchDetail"
                        visible: franchises.face === "empty" && franchises.query.length > 0
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        font: AppTypography.body(13)
                        color: AppColors.muted
                        // The query is escaped there; nothing else in it is markup.
                        textFormat: Text.StyledText
                        text: visible ? franchises.noMatchParagraph(franchises.query, AppColors.fg.toString()) : ""
                    }
                }
            }
        }

        delegate: Item {
            id: cell
            required property var modelData
            width: grid.cellWidth
            height: grid.cellHeight
            FranchiseCard {
                objectName: "franchiseCard"
                card: cell.modelData.card
                cardWidth: grid.cardWidth
                watched: cell.modelData.watched
                saved: cell.modelData.saved
                saveAction: cell.modelData.canSave ? function() { franchises.toggleSave(cell.modelData.id) } : null
                onTap: franchises.open(root, cell.modelData.name, cell.modelData.slug)
            }
        }
    }
}
