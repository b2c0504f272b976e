import QtQuick
import Quintaro.Widgets
import Quintaro.Content.Sections

// "More like this" placeholder: a heading and poster-card placeholders, at least `least` of them
// and two full rows.
Column {
    id: root
    property int least: 6
    readonly property int columns: SkeletonGeometry.similarColumns(width)
    readonly property int cards: SkeletonGeometry.similarCards(width, least)
    readonly property real cardWidth: SkeletonGeometry.similarCardWidth(width)

    Row {
        spacing: 8
        Pill { width: 4; height: 20 }
        Pill { anchors.verticalCenter: parent.verticalCenter; width: 130; height: 16 }
    }
    Item { width: 1; height: 24 }
    Flow {
        width: root.width
        spacing: 16
        Repeater {
            model: root.cards
            Item {
                width: root.cardWidth
                height: card.height + 4
                SkeletonPosterCard { id: card; objectName: "similarCardSkeleton"; cardWidth: root.cardWidth }
            }
        }
    }
}
