import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Images
import Quintaro.Collection
import Quintaro.Home

// The "see all" page of a home rail: the rail's titles at once, a fuller list loaded behind
// them, a sort choice or a filter toolbar, the watch-status bar, and a poster grid or rows.
// The rail's cards fly in at the rail's width and widen once the page has settled.
Item {
    id: root
    objectName: "RailExpandScreen"
    property string title
    property var seed: []
    property string heroScope
    property var loader: null
    property string slug
    property bool clientFilters: false
    property bool withNote: false
    property bool withType: false
    property bool withStatus: false
    // Where this page's expand transition is (Navigator.RouteStatus); -1 without one.
    property int routeStatus: -1

    readonly property RailExpandController controller: controller
    readonly property real viewWidth: width
    readonly property int columns: SeeAllMath.columns(viewWidth)
    readonly property real columnWidth: SeeAllMath.columnWidth(viewWidth)
    readonly property real rowHeight: SeeAllMath.rowHeight(columnWidth, withNote)
    readonly property bool growFromRail: controller.inFlight || controller.reversing
    readonly property real targetCardWidth: growFromRail ? SeeAllMath.railCardWidth : columnWidth
    // The cards' width: it follows the target over 220 ms, and jumps on the first build and when
    // the page starts closing, so the flight back starts from the rail's size.
    property real cardWidth: targetCardWidth
    property bool built: false

    onTargetCardWidthChanged: {
        if (!built || controller.reversing || Motion.animationsOff) {
            growth.stop()
            cardWidth = targetCardWidth
            return
        }
        growth.from = cardWidth
        growth.to = targetCardWidth
        growth.restart()
    }
    Component.onCompleted: Qt.callLater(() => root.built = true)

    NumberAnimation {
        id: growth
        target: root
        property: "cardWidth"
        duration: 220
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.2, 0.0, 0.0, 1.0, 1, 1]
    }

    RailExpandController {
        id: controller
        view: root
        seed: root.seed
        heroScope: root.heroScope
        loader: root.loader || ({})
        slug: root.slug
        clientFilters: root.clientFilters
        withNote: root.withNote
        routeStatus: root.routeStatus
    }

    Rectangle { anchors.fill: parent; color: AppColors.bg }

    component ViewToggle: Rectangle {
        id: viewToggle
        property bool listView: false
        signal picked(bool listView)
        objectName: "viewToggle"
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
                    readonly property bool selected: modelData.list === viewToggle.listView
                    objectName: modelData.list ? "listViewWell" : "gridViewWell"
                    width: 36
                    height: 32
                    focusRadius: 16
                    Accessible.name: modelData.label
                    Accessible.checkable: true
                    Accessible.checked: selected
                    onTap: viewToggle.picked(modelData.list)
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

    component Note: Column {
        property string title
        property string detail
        objectName: "seeAllNote"
        x: 16
        width: parent ? parent.width - 32 : 0
        topPadding: 40
        bottomPadding: 40
        spacing: 6
        AppText {
            objectName: "seeAllNoteTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: parent.title
            font: AppTypography.head(17, { weight: 600, letterSpacing: -0.3 })
            color: AppColors.fg
        }
        AppText {
            objectName: "seeAllNoteDetail"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: parent.detail
            font: AppTypography.prose(14)
            color: AppColors.muted
        }
    }

    Component {
        id: pageHeader
        Column {
            width: root.width
            BackRow {}
            Item {
                objectName: "seeAllHeader"
                x: 16
                width: root.width - 32
                height: 24 + heading.implicitHeight
                AppText {
                    id: heading
                    objectName: "expandTitle"
                    y: 24
                    width: Math.min(implicitWidth, parent.width - (count.visible ? count.implicitWidth + 10 : 0))
                    text: root.title
                    font: AppTypography.head(24, { letterSpacing: -0.5 })
                    color: AppColors.fg
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                AppText {
                    id: count
                    objectName: "seeAllCount"
                    visible: controller.itemCount > 0
                    x: heading.width + 10
                    anchors.baseline: heading.baseline
                    text: controller.countText
                    font: AppTypography.body(13, { weight: 500 })
                    color: AppColors.muted
                }
            }
            Column {
                objectName: "seeAllToolbarRow"
                visible: controller.toolbarShown
                x: 16
                width: root.width - 32
                topPadding: 16
                Item {
                    width: parent.width
                    height: 36
                    RailDropdown {
                        objectName: "sortDropdown"
                        visible: controller.sortChoiceShown
                        width: Math.min(implicitWidth, parent.width - viewSwitch.width - 12)
                        options: ["Default", "Rating", "Year", "Votes", "Title", "Runtime"].map(n => ({ value: n, label: n }))
                        selected: controller.filters.sort
                        onPicked: (value) => controller.pickSort(value)
                    }
                    ViewToggle {
                        id: viewSwitch
                        anchors.right: parent.right
                        listView: controller.listView
                        onPicked: (list) => controller.setListView(list)
                    }
                }
                Item { width: 1; height: 12; visible: toolbar.visible }
                CollectionToolbar {
                    id: toolbar
                    visible: controller.serverFiltered || controller.clientFiltered
                    width: parent.width
                    filters: controller.filters
                    genreNames: controller.genreNames
                    dimExtraGenres: false
                    showButtons: true
                    onPicked: (next) => controller.setFilters(next)
                }
                Item { width: 1; height: 8; visible: sortedWithin.visible }
                AppText {
                    id: sortedWithin
                    objectName: "sortedWithinNote"
                    visible: controller.sortedWithinNote
                    width: parent.width
                    text: "Sorted within the " + controller.itemCount + " loaded titles."
                    font: AppTypography.prose(12)
                    color: AppColors.muted
                    opacity: 0.8
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }
            Item {
                visible: root.withStatus && controller.itemCount > 0
                x: 16
                width: root.width - 32
                height: visible ? 16 + statusBar.implicitHeight : 0
                WatchStatusBar {
                    id: statusBar
                    y: 16
                    width: parent.width
                    total: controller.shownCount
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
                active: controller.face === "skeleton" || controller.face === "note" || controller.face === "error"
                visible: active
                sourceComponent: controller.face === "skeleton" ? (controller.listView ? listSkeleton : gridSkeleton)
                                                               : note
            }
        }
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
                    columns: root.columns
                    columnSpacing: 12
                    rowSpacing: 20
                    Repeater {
                        model: 3 * root.columns
                        SkeletonPosterCard { cardWidth: root.columnWidth }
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
                            Skeleton { width: 64; height: 93.87; radius: 10 }
                            Column {
                                spacing: 8
                                Skeleton { width: 180; height: 14; radius: 4 }
                                Skeleton { width: 120; height: 11; radius: 4 }
                            }
                        }
                    }
                }
            }
        }
    }
    Component { id: note; Note { title: controller.noteTitle; detail: controller.noteDetail } }
    Component { id: pageFooter; Item { width: 1; height: 24 } }

    GridView {
        id: grid
        objectName: "expandGrid"
        visible: controller.face !== "rows"
        anchors.fill: parent
        // Columns start 16 px in: each cell draws its card at that inset.
        cellWidth: root.columnWidth + 12
        cellHeight: root.rowHeight + 20
        model: controller.face === "grid" ? controller.titles : null
        header: pageHeader
        footer: pageFooter
        boundsBehavior: Flickable.DragAndOvershootBounds
        delegate: Item {
            id: cell
            required property var model
            required property int index
            objectName: "seeAllCell"
            width: grid.cellWidth
            height: grid.cellHeight
            WatchedDim {
                objectName: "seeAllDim"
                x: 16
                watched: controller.dimWatched && cell.model.watched
                width: root.cardWidth
                height: card.implicitHeight
                ExpandHero {
                    scope: cell.model.seeded ? root.heroScope : ""
                    contentId: cell.model.contentId
                    card: card
                    width: root.cardWidth
                    height: card.implicitHeight
                    HomeCard {
                        id: card
                        objectName: "seeAllCard"
                        cardWidth: root.cardWidth
                        posterPaintedWidth: SeeAllMath.railCardWidth
                        title: cell.model.title
                        posterUrl: cell.model.posterUrl
                        backdropUrl: cell.model.backdropUrl
                        contentId: cell.model.contentId
                        contentType: cell.model.contentType
                        runtime: cell.model.runtime
                        ratingLabel: cell.model.ratingLabel
                        year: cell.model.year
                        updateNote: cell.model.note
                        titleType: cell.model.typeLabel
                        withNote: root.withNote
                        withType: root.withType
                    }
                }
            }
        }
    }

    // The toolbar lives in the header: its panel and chips open below the button, the page
    // staying at its start.
    HeaderKeeper { view: grid }
    HeaderKeeper { view: rows }

    ListView {
        id: rows
        objectName: "expandRows"
        visible: controller.face === "rows"
        anchors.fill: parent
        model: controller.face === "rows" ? controller.titles : null
        header: pageHeader
        footer: pageFooter
        delegate: WatchedDim {
            id: rowItem
            required property var model
            objectName: "seeAllRowDim"
            x: 16
            width: rows.width - 32
            height: listRow.implicitHeight
            watched: controller.dimWatched && model.watched
            Tactile {
                id: listRow
                objectName: "seeAllRow"
                width: rowItem.width
                implicitHeight: rowContent.implicitHeight + 24
                pressedScale: 0.985
                Accessible.name: rowItem.model.title
                onTap: {
                    const options = { title: rowItem.model.title }
                    if (rowItem.model.backdropUrl.length > 0)
                        options.backdropUrl = rowItem.model.backdropUrl
                    TitleOpener.openContentDetail(listRow, rowItem.model.contentId, options)
                }
                Row {
                    id: rowContent
                    y: 12
                    width: parent.width
                    spacing: 12
                    Rectangle {
                        width: 64
                        height: 64 * 22 / 15
                        radius: 10
                        color: AppColors.placeholder
                        RoundedImage {
                            anchors.fill: parent
                            radius: 10
                            url: rowItem.model.posterUrl
                            paintedWidth: SeeAllMath.railCardWidth
                        }
                    }
                    Column {
                        width: parent.width - 64 - 12
                        AppText {
                            objectName: "seeAllRowTitle"
                            width: parent.width
                            text: rowItem.model.title
                            font: AppTypography.head(15, { weight: 600, letterSpacing: -0.2 })
                            color: AppColors.fg
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                        Item { width: 1; height: 4 }
                        AppText {
                            objectName: "seeAllRowMeta"
                            width: parent.width
                            text: rowItem.model.meta
                            font: AppTypography.body(12, { weight: 500 })
                            color: AppColors.muted
                            maximumLineCount: 1
                            elide: Text.ElideRight
                        }
                        Item { width: 1; height: 4; visible: rowNote.visible }
                        AppText {
                            id: rowNote
                            objectName: "seeAllRowNote"
                            visible: root.withNote && rowItem.model.note.length > 0
                            width: parent.width
                            text: rowItem.model.note
                            font: AppTypography.body(12, { weight: 600 })
                            color: "#FBBF24"
                            maximumLineCount: 1
                            elide: Text.ElideRight
                        }
                        Item { width: 1; height: 6; visible: rowPlot.visible }
                        AppText {
                            id: rowPlot
                            objectName: "seeAllRowPlot"
                            visible: rowItem.model.plot.length > 0
                            width: parent.width
                            text: rowItem.model.plot
                            font: AppTypography.prose(13)
                            lineHeightFactor: 1.5
                            color: AppColors.muted
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                        Item { width: 1; height: 6; visible: rowRating.visible }
                        Row {
                            id: rowRating
                            objectName: "seeAllRowRating"
                            visible: rowItem.model.ratingLabel.length > 0
                            spacing: 4
                            SolidIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                icon: Icons.solidStar
                                size: 13
                                color: "#FBBF24"
                            }
                            AppText {
                                text: rowItem.model.ratingLabel
                                font: AppTypography.body(13, { weight: 600 })
                                color: AppColors.fg
                            }
                        }
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Qt.rgba(AppColors.border.r, AppColors.border.g, AppColors.border.b, 0.6)
                }
            }
        }
    }
}
