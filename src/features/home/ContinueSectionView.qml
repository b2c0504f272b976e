import QtQuick
import Quintaro.Home

// Continue watching until its own cards arrive: the resume list in a poster rail, nothing while
// the list is empty.
PosterRailSection {
    id: root
    required property HomeSection section

    visible: section.titles.count > 0
    height: visible ? implicitHeight + 30 : 0
    title: "Continue watching"
    hasSeeAll: false
    model: section.titles
    delegate: Item {
        required property var model
        width: RailMath.tileExtent
        height: card.implicitHeight
        HomeCard {
            id: card
            title: parent.model.title
            posterUrl: parent.model.posterUrl
            backdropUrl: parent.model.backdropUrl
            contentId: parent.model.contentId
        }
    }
}
