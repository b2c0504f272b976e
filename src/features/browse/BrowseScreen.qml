import QtQuick
import QtQuick.Window
import Quintaro.Browse
import Quintaro.Collection
import Quintaro.Theme
import Quintaro.Widgets

// The catalogue paged through by filters: it opens on the curated preset, asks the service for
// one page that matches, narrows it by genre here and shows it as a poster grid. The "Filters"
// button opens the toolbar in the page's one header, so the panel survives every reload.
Item {
    id: root
    objectName: "BrowseScreen"
    property bool panelOpen: false

    readonly property BrowseController controller: controller

    BrowseController {
        id: controller
        pageWidth: root.width
    }

    Rectangle { anchors.fill: parent; color: AppColors.bg }

    component Message: Column {
        id: msg
        property string heading
        property string detail
        property bool withRetry: false
        property real pageWidth: 0
        signal retried()
        objectName: "browseMessage"
        x: 16
        width: pageWidth - 32
        topPadding: 48
        bottomPadding: 48
        spacing: 8
        NavIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            mark: NavMark.Browse
            size: 40
            color: msg.withRetry ? AppColors.danger : AppColors.muted
        }
        AppText {
            objectName: "browseMessageTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: msg.heading
            font: AppTypography.head(17, { weight: 600, letterSpacing: -0.3 })
            color: AppColors.fg
        }
        AppText {
            objectName: "browseMessageDetail"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: msg.detail
            font: AppTypography.prose(14)
            color: AppColors.muted
        }
        Item { width: 1; height: 6; visible: msg.withRetry }
        AppOutlinedButton {
            objectName: "browseRetry"
            visible: msg.withRetry
            anchors.horizontalCenter: parent.horizontalCenter
            label: "Retry"
            onTap: msg.retried()
        }
    }

    Component {
        id: pageHeader
        Column {
            width: root.width
            BackRow {}
            Item {
                objectName: "browseHeaderRow"
                x: 16
                width: root.width - 32
                height: 24 + Math.max(heading.implicitHeight, filtersButton.implicitHeight)
                AppText {
                    id: heading
                    objectName: "browseTitle"
                    y: 24 + (parent.height - 24 - implicitHeight) / 2
                    width: parent.width - filtersButton.width - 12
                    text: "Browse"
                    font: AppTypography.head(24, { letterSpacing: -0.5 })
                    color: AppColors.fg
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                ToolbarButton {
                    id: filtersButton
                    objectName: "browseFiltersButton"
                    anchors.right: parent.right
                    y: 24
                    width: implicitWidth
                    height: implicitHeight
                    glyph: CollectionIcons.sliders
                    label: "Filters"
                    active: controller.badgeCount > 0
                    badge: controller.badgeCount >= 1 ? String(controller.badgeCount) : ""
                    trailingGlyph: root.panelOpen ? CollectionIcons.chevronUp : CollectionIcons.chevronDown
                    onTap: root.panelOpen = !root.panelOpen
                }
            }
            Item {
                visible: controller.itemsHeld
                x: 16
                width: root.width - 32
                height: visible ? 10 + countLine.implicitHeight : 0
                AppText {
                    id: countLine
                    objectName: "browseCount"
                    y: 10
                    text: controller.countText
                    font: AppTypography.body(13, { weight: 500 })
                    color: AppColors.muted
                }
            }
            Item {
                visible: root.panelOpen
                x: 16
                width: root.width - 32
                height: visible ? 16 + toolbar.implicitHeight : 0
                CollectionToolbar {
                    id: toolbar
                    y: 16
                    width: parent.width
                    filters: controller.filters
                    genreNames: controller.genreNames
                    dimExtraGenres: true
                    showButtons: false
                    onPicked: (next) => controller.setFilters(next)
                }
            }
            Item { width: 1; height: 20 }
            Loader {
                width: root.width
                active: controller.face !== "grid"
                visible: active
                sourceComponent: controller.face === "loading" ? loading
                               : controller.face === "error" ? failure : empty
            }
        }
    }
    Component {
        id: failure
        Message {
            pageWidth: root.width
            onRetried: controller.retry()
            heading: "Couldn't load Browse."
            detail: "Check your connection and try again."
            withRetry: true
        }
    }
    Component {
        id: empty
        Message { pageWidth: root.width; heading: "Nothing matches."; detail: controller.emptyDetail }
    }
    Component {
        id: loading
        Item {
            width: root.width
            height: shimmer.height
            SkeletonShimmer {
                id: shimmer
                objectName: "browseSkeleton"
                x: 16
                width: root.width - 32
                height: placeholders.implicitHeight
                Grid {
                    id: placeholders
                    columns: controller.columns
                    columnSpacing: 12
                    rowSpacing: 20
                    Repeater {
                        model: 2 * controller.columns
                        Column {
                            spacing: 8
                            Skeleton {
                                width: controller.tileWidth
                                height: controller.tileWidth / 0.6818181818181818
                                radius: 14
                            }
                            Skeleton { width: controller.tileWidth * 0.8; height: 12; radius: 4 }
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
        objectName: "browseView"
        anchors.fill: parent
        model: controller.face === "grid" ? controller.titles : null
        header: pageHeader
        footer: pageFooter
        boundsBehavior: Flickable.DragAndOvershootBounds
        delegate: Item {
            id: line
            required property var model
            readonly property var tiles: model.tiles
            objectName: "browseGridLine"
            width: view.width
            height: controller.tileHeight + 20
            Repeater {
                model: line.tiles.length
                ContentCard {
                    id: card
                    required property int index
                    readonly property var tile: line.tiles[index] || ({})
                    objectName: "browseCard"
                    x: 16 + index * (controller.tileWidth + 12)
                    cardWidth: controller.tileWidth
                    title: tile.title || ""
                    posterUrl: tile.posterUrl || ""
                    contentId: tile.contentId || 0
                    contentType: tile.contentType || "MOVIE"
                    runtime: tile.runtime || 0
                    ratingLabel: tile.ratingLabel || ""
                    year: tile.year || 0
                    onTap: PageOpeners.openTitle(card, tile.contentId || 0, tile.title || "")
                }
            }
        }
    }

    HeaderKeeper { view: view }
}
