import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Home

// Trending with its windows: the carousel in the wide layout, a row of ranked cards otherwise.
Column {
    id: root
    required property TrendingSection section
    required property HomeController controller
    readonly property bool wide: DesktopShell.wide
    width: parent ? parent.width : 0

    RailHeading {
        width: root.width
        title: "Trending"
        tappable: true
        chevron: true
        trailing: windows
        trailingWidth: root.section.windowStripWidth
        onTapped: root.section.seeAll(root)
    }
    Item { width: 1; height: 14 }
    Loader {
        width: root.width
        active: root.section.loading
        visible: active
        sourceComponent: TrendingSkeletonRail { wide: root.wide }
    }
    RailNote {
        visible: !root.section.loading && root.section.noteText.length > 0
        text: root.section.noteText
    }
    Loader {
        width: root.width
        active: !root.section.loading && root.section.titles.count > 0
        visible: active
        sourceComponent: root.wide ? hero : cards
    }

    // Opens a title with its backdrop, else its poster, as the page's picture.
    function open(item, contentId, title, image) {
        const options = { title: title }
        if (image.length > 0)
            options.backdropUrl = image
        TitleOpener.openContentDetail(item, contentId, options)
    }

    Component {
        id: hero
        TrendingHero {
            id: heroView
            width: root.width
            pages: root.section.pages
            viewHeight: root.Window.height
            wide: root.wide
            onOpenRequested: (index, title) => root.open(heroView, title.contentId, title.title, title.image)
            // The page holds its sections below the first screen back until then.
            onFirstPictureShownChanged: if (firstPictureShown && root.controller) root.controller.releaseBelowFold()
            Component.onDestruction: if (root.controller) root.controller.releaseBelowFold()
        }
    }
    Component {
        id: cards
        ListView {
            id: row
            objectName: "trendingRow"
            readonly property real cardWidth: (root.width - 32) * 0.88
            readonly property string railKey: root.section.railKey
            width: root.width
            height: TrendingCardMetrics.height(cardWidth)
            orientation: ListView.Horizontal
            leftMargin: 16
            rightMargin: 16
            boundsBehavior: Flickable.DragAndOvershootBounds
            flickableDirection: Flickable.HorizontalFlick
            model: root.section.titles
            // A new filter or window is a new rail, from its start.
            onRailKeyChanged: positionViewAtBeginning()
            delegate: Item {
                required property int index
                required property var model
                width: row.cardWidth + 12
                height: card.height
                TrendingCard {
                    id: card
                    cardWidth: row.cardWidth
                    rank: parent.index + 1
                    title: parent.model.title
                    rating: parent.model.meanRating
                    year: parent.model.year
                    image: parent.model.image
                    contentId: parent.model.contentId
                    contentType: parent.model.contentType
                    onTap: root.open(card, card.contentId, card.title, card.image)
                }
            }
        }
    }

    Component {
        id: windows
        Flickable {
            implicitWidth: strip.width
            implicitHeight: strip.height
            height: strip.height
            contentWidth: strip.width
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            SegmentedTabs {
                id: strip
                objectName: "trendingWindows"
                labels: root.section.windowLabels
                selectedIndex: root.section.window
                tabInset: 12
                tabHeight: 28
                outerInset: 2
                letterSpacing: -0.3
                onSelected: (index) => root.section.pickWindow(index)
            }
        }
    }
}
