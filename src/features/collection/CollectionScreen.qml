import QtQuick
import QtQuick.Window
import Quintaro.Collection
import Quintaro.Theme
import Quintaro.Widgets

// The one page that shows a set of titles: back row, the opener's header, the title with its
// count, the grid/list switch, the filter toolbar and the watch-status bar, then a poster grid or
// rows. Both forms are one list view whose single header holds everything above the titles, so
// a panel opened before the titles arrive stays open when they do, and across the switch.
Item {
    id: root
    objectName: "CollectionScreen"
    property string title
    property bool showFilters: false
    property bool showWatchStatus: false
    // "standard": the page's own title row; "detail": the header brings the title.
    property string layout: "standard"
    property bool showCount: true
    property bool allowListView: true
    property bool numbered: false
    property Component header: null
    // {kind, ...}: what the page loads, once (see runCollectionFetch).
    property var fetch: ({})
    // A CollectionRemover; with one, titles carry a removal badge.
    property QtObject remover: null

    readonly property CollectionController controller: controller
    readonly property bool detailLayout: layout === "detail"

    CollectionController {
        id: controller
        title: root.title
        showFilters: root.showFilters
        showWatchStatus: root.showWatchStatus
        showCount: root.showCount
        allowListView: root.allowListView
        numbered: root.numbered
        fetch: root.fetch || ({})
        remover: root.remover
        pageWidth: root.width
    }

    Rectangle { anchors.fill: parent; color: AppColors.bg }

    component StructureToggle: Rectangle {
        id: structureToggle
        property bool listView: false
        signal picked(bool listView)
        objectName: "structureToggle"
        width: wells.implicitWidth + 4
        height: 36
        radius: 18
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
        Row {
            id: wells
            x: 2
            y: 2
            Repeater {
                model: [{ list: true, label: "List view" }, { list: false, label: "Grid view" }]
                Tactile {
                    id: well
                    required property var modelData
                    readonly property bool selected: modelData.list === structureToggle.listView
                    objectName: modelData.list ? "listViewWell" : "gridViewWell"
                    width: 36
                    height: 32
                    focusRadius: 16
                    Accessible.name: modelData.label
                    Accessible.checkable: true
                    Accessible.checked: selected
                    onTap: structureToggle.picked(modelData.list)
                    Rectangle {
                        anchors.fill: parent
                        radius: 16
                        color: well.selected ? AppColors.fg : "transparent"
                        Behavior on color { ColorAnimation { duration: 160 } }
                    }
                    AppIcon {
                        anchors.centerIn: parent
                        size: 17
                        strokeWidth: 1.8
                        icon: well.modelData.list
                              ? [["path", { d: "M4 6H20M4 12H20M4 18H20", strokeWidth: "1.8", strokeLinecap: "round" }]]
                              : Icons.typeAll
                        color: well.selected ? AppColors.bg : AppColors.muted
                    }
                }
            }
        }
    }

    component Message: Column {
        property string heading
        property string detail
        property real pageWidth: 0
        objectName: "collectionMessage"
        x: 16
        width: pageWidth - 32
        topPadding: 48
        bottomPadding: 48
        spacing: 6
        AppText {
            objectName: "collectionMessageTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: parent.heading
            font: AppTypography.head(17, { weight: 600, letterSpacing: -0.3 })
            color: AppColors.fg
        }
        AppText {
            objectName: "collectionMessageDetail"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: parent.detail
            font: AppTypography.prose(14)
            color: AppColors.muted
        }
    }

    component CountLabel: AppText {
        objectName: "collectionCount"
        font: AppTypography.body(13, { weight: 500 })
        color: AppColors.muted
    }

    Component {
        id: pageHeader
        Column {
            width: root.width
            BackRow {}
            Loader {
                objectName: "collectionHeader"
                active: root.header !== null
                visible: active
                width: root.width
                sourceComponent: root.header
            }
            Item {
                objectName: "collectionTitleRow"
                visible: !root.detailLayout
                x: 16
                width: root.width - 32
                height: visible ? 24 + heading.implicitHeight : 0
                AppText {
                    id: heading
                    objectName: "collectionTitle"
                    y: 24
                    width: Math.min(implicitWidth, parent.width - (titleCount.visible ? titleCount.implicitWidth + 10 : 0))
                    text: root.title
                    font: AppTypography.head(24, { letterSpacing: -0.5 })
                    color: AppColors.fg
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                CountLabel {
                    id: titleCount
                    text: controller.countText
                    visible: root.showCount && controller.loaded
                    x: heading.width + 10
                    anchors.baseline: heading.baseline
                }
            }
            Item {
                id: detailStatus
                visible: root.detailLayout && statusHolder.shown
                x: 16
                width: root.width - 32
                height: visible ? 16 + statusBar.implicitHeight : 0
            }
            Item {
                objectName: "collectionDetailCount"
                visible: root.detailLayout && root.showCount && controller.loaded
                x: 16
                width: root.width - 32
                height: visible ? 16 + detailCount.implicitHeight : 0
                CountLabel { id: detailCount; y: 16; text: controller.countText }
            }
            Column {
                objectName: "collectionControls"
                visible: root.showFilters || controller.showSwitch
                x: 16
                width: root.width - 32
                topPadding: 16
                spacing: 12
                Item {
                    visible: controller.showSwitch
                    width: parent.width
                    height: visible ? 36 : 0
                    StructureToggle {
                        anchors.right: parent.right
                        listView: controller.listView
                        onPicked: (list) => controller.setListView(list)
                    }
                }
                CollectionToolbar {
                    id: toolbar
                    visible: root.showFilters
                    width: parent.width
                    filters: controller.filters
                    genreNames: controller.genreNames
                    dimExtraGenres: false
                    showButtons: true
                    onPicked: (next) => controller.setFilters(next)
                }
            }
            Item {
                id: statusHolder
                readonly property bool shown: root.showWatchStatus && controller.loaded
                visible: !root.detailLayout && shown
                x: 16
                width: root.width - 32
                height: visible ? 16 + statusBar.implicitHeight : 0
                WatchStatusBar {
                    id: statusBar
                    parent: root.detailLayout ? detailStatus : statusHolder
                    visible: statusHolder.shown && total >= 1
                    y: 16
                    width: parent.width
                    total: controller.count
                    watched: controller.watchedCount
                    status: controller.status
                    dimWatched: controller.dimWatched
                    onStatusPicked: (s) => controller.setStatus(s)
                    onDimPicked: (d) => controller.setDimWatched(d)
                }
            }
            Item { width: 1; height: 20 }
            Loader {
                width: root.width
                active: controller.face !== "titles"
                visible: active
                sourceComponent: controller.face === "skeleton" ? (controller.listView ? listSkeleton : gridSkeleton)
                                                               : message
            }
        }
    }
    Component {
        id: message
        Message { pageWidth: root.width; heading: controller.messageTitle; detail: controller.messageDetail }
    }
    Component {
        id: gridSkeleton
        Item {
            width: root.width
            height: gridShimmer.height
            SkeletonShimmer {
                id: gridShimmer
                objectName: "gridSkeleton"
                x: 16
                width: root.width - 32
                height: skeletonGrid.implicitHeight
                Grid {
                    id: skeletonGrid
                    columns: controller.columns
                    columnSpacing: 12
                    rowSpacing: 20
                    Repeater {
                        model: 3 * controller.columns
                        SkeletonPosterCard { cardWidth: controller.tileWidth }
                    }
                }
            }
        }
    }
    Component {
        id: listSkeleton
        Item {
            width: root.width
            height: listShimmer.height
            SkeletonShimmer {
                id: listShimmer
                objectName: "listSkeleton"
                x: 16
                width: root.width - 32
                height: skeletonRows.implicitHeight
                Column {
                    id: skeletonRows
                    Repeater {
                        model: 6
                        Row {
                            topPadding: 12
                            bottomPadding: 12
                            spacing: 12
                            Skeleton { width: 64; height: 64 / 0.6818181818181818; radius: 10 }
                            Column {
                                spacing: 8
                                topPadding: 4
                                Skeleton { width: 180; height: 14; radius: 4 }
                                Skeleton { width: 120; height: 11; radius: 4 }
                                Skeleton { width: 150; height: 11; radius: 4 }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: pageFooter
        Item { width: 1; height: 24 }
    }

    ListView {
        id: view
        objectName: "collectionView"
        anchors.fill: parent
        model: controller.face === "titles" ? controller.titles : null
        header: pageHeader
        footer: pageFooter
        boundsBehavior: Flickable.DragAndOvershootBounds
        reuseItems: false
        delegate: Loader {
            id: slot
            required property var model
            required property int index
            width: view.width
            sourceComponent: controller.listView ? rowForm : gridForm
            Component {
                id: gridForm
                Item {
                    id: line
                    readonly property var tiles: slot.model.tiles
                    objectName: "collectionGridLine"
                    width: root.width
                    height: controller.rowHeight + 20
                    Repeater {
                        model: line.tiles.length
                        WatchedDim {
                            id: cell
                            required property int index
                            readonly property var tile: line.tiles[index] || ({})
                            objectName: "collectionDim"
                            x: 16 + index * (controller.tileWidth + 12)
                            width: controller.tileWidth
                            height: card.implicitHeight
                            watched: controller.dimWatched && !!tile.watched
                            ContentCard {
                                id: card
                                objectName: "collectionCard"
                                cardWidth: controller.tileWidth
                                // Every grid poster is asked for and decoded at 320 device pixels.
                                posterPaintedWidth: 320 / Math.max(1, Screen.devicePixelRatio)
                                title: cell.tile.title || ""
                                posterUrl: cell.tile.posterUrl || ""
                                contentId: cell.tile.contentId || 0
                                contentType: cell.tile.contentType || "MOVIE"
                                runtime: cell.tile.runtime || 0
                                ratingLabel: cell.tile.ratingLabel || ""
                                year: cell.tile.year || 0
                                onTap: PageOpeners.openTitle(card, cell.tile.contentId || 0, cell.tile.title || "")
                            }
                            RemoveBadge {
                                objectName: "cardRemoveBadge"
                                visible: controller.removable
                                enabled: visible
                                x: parent.width - width + 6
                                y: -6
                                onTap: controller.remove(cell.tile.key)
                            }
                        }
                    }
                }
            }
            Component {
                id: rowForm
                // The loader sizes its item to the page: the row sits inside it, in the margins.
                Item {
                    width: root.width
                    height: rowDim.height
                    WatchedDim {
                        id: rowDim
                        objectName: "collectionRowDim"
                        x: 16
                        width: root.width - 32
                        height: row.implicitHeight
                        watched: controller.dimWatched && slot.model.watched
                        ContentListRow {
                            id: row
                            width: parent.width
                            contentId: slot.model.contentId
                            title: slot.model.title
                            posterUrl: slot.model.posterUrl
                            backdropUrl: slot.model.backdropUrl
                            contentType: slot.model.contentType
                            runtime: slot.model.runtime
                            year: slot.model.year
                            typeLabel: slot.model.typeLabel
                            ratingLabel: slot.model.ratingLabel
                            votes: slot.model.votes
                            note: slot.model.note
                            plot: slot.model.plot
                            position: controller.numbered ? slot.model.position : 0
                            removable: controller.removable
                            onRemove: controller.remove(slot.model.key)
                        }
                    }
                }
            }
        }
    }

    HeaderKeeper { view: view }
}
