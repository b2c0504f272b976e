import QtQuick
import Quintaro.Home

// Latest or Top Rated: the slice's rail, with type tabs under the filter "all".
PosterRailSection {
    id: root
    required property TypeSlicedSection section

    title: section.title
    model: section.titles
    owner: section
    railKey: section.railKey
    extraLine: section.withNote
    emptyText: "Nothing here for this type yet."
    trailing: section.showTabs ? tabs : null
    trailingWidth: section.tabStripWidth
    onSeeAll: section.seeAll(root)
    delegate: HomeFlyingCard {
        required property var model
        title: model
        scope: root.section.heroScope
        withNote: root.section.withNote
    }

    Component {
        id: tabs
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
                objectName: "typeTabs"
                labels: root.section.tabLabels
                selectedIndex: root.section.tab
                tabInset: 10
                tabHeight: 26
                outerInset: 4
                onSelected: (index) => root.section.setTab(index)
            }
        }
    }
}
