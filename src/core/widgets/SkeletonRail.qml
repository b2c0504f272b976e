import QtQuick
import Quintaro.Widgets

// A rail of card placeholders that cannot be scrolled, with the shimmer over it.
SkeletonShimmer {
    id: root
    property bool extraLine: false
    property int count: 6

    width: parent ? parent.width : 0
    height: 225.28 + (extraLine ? 108 : 84)

    Item {
        width: root.width
        height: root.height
        clip: true
        Row {
            x: 16
            Repeater {
                model: root.count
                Item {
                    width: 163.6
                    height: card.height
                    SkeletonPosterCard {
                        id: card
                        cardWidth: 153.6
                        extraLine: root.extraLine
                    }
                }
            }
        }
    }
}
