import QtQuick
import Quintaro.Widgets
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
        required property int index
        ContentCard {
            id: card
            objectName: "continueCard"
            title: parent.model.title
            posterUrl: parent.model.posterUrl
            contentId: parent.model.contentId
            onTap: root.section.play(parent.index, card)
        }
    }
}
