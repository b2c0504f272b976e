import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Home

// Trending with its windows. Until the hero carousel arrives, the titles run in a poster rail.
Column {
    id: root
    required property TrendingSection section
    required property HomeController controller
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
        sourceComponent: SkeletonRail { count: 6 }
    }
    RailNote {
        visible: !root.section.loading && root.section.noteText.length > 0
        text: root.section.noteText
    }
    Loader {
        width: root.width
        active: !root.section.loading && root.section.titles.count > 0
        visible: active
        sourceComponent: RailScroller {
            width: root.width
            height: RailMath.railHeight(false)
            model: root.section.titles
            railKey: root.section.railKey
            delegate: Item {
                required property var model
                width: RailMath.tileExtent
                height: card.implicitHeight
                HomeCard {
                    id: card
                    title: parent.model.title
                    posterUrl: parent.model.posterUrl
                    // Trending passes the poster when a title has no backdrop.
                    backdropUrl: parent.model.backdropUrl.length > 0 ? parent.model.backdropUrl : parent.model.posterUrl
                    contentId: parent.model.contentId
                    contentType: parent.model.contentType
                    ratingLabel: parent.model.ratingLabel
                    year: parent.model.year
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
