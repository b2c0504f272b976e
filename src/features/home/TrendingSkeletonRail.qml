import QtQuick
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Home

// Trending's placeholder while its titles load: in the wide layout a large card and two small
// ones, in the narrow layout three cards of the narrow row's size; none of them scrolls.
SkeletonShimmer {
    id: root
    objectName: "trendingSkeleton"
    property bool wide: DesktopShell.wide
    // Narrow: the cards of the narrow row.
    readonly property real narrowWidth: (width - 32) * 0.88
    // Wide: the first card's size.
    readonly property real heroWidth: TrendingCardMetrics.heroWidth(width)
    readonly property real heroHeight: TrendingCardMetrics.height(heroWidth)

    width: parent ? parent.width : 0
    height: wide ? heroHeight : narrowWidth * 10 / 16

    Item {
        width: root.width
        height: root.height
        clip: true
        Row {
            x: 16
            Repeater {
                model: 3
                Item {
                    required property int index
                    readonly property real blockWidth: !root.wide ? root.narrowWidth : index === 0 ? root.heroWidth : 280
                    width: blockWidth + 12
                    height: root.height
                    Skeleton {
                        objectName: "trendingSkeletonBlock"
                        width: parent.blockWidth
                        height: !root.wide ? root.height : index === 0 ? root.heroHeight : 181.75
                        radius: root.wide ? 26 : 18
                    }
                }
            }
        }
    }
}
