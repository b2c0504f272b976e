import QtQuick
import Quintaro.Content.Guides
import Quintaro.Widgets

// Shimmering placeholder cards at the rail's extent: a 16:9 block and two text lines each.
SkeletonShimmer {
    id: root
    property int count: 4
    property real railHeight: 200
    objectName: "guideSkeletonRail"
    width: parent ? parent.width : 0
    height: railHeight
    clip: true
    Row {
        Repeater {
            model: root.count
            Item {
                width: 276
                height: root.railHeight
                Column {
                    width: 264
                    spacing: 8
                    Skeleton { width: 264; height: 148.5; radius: 10 }
                    SkeletonLine { lineWidth: 180; height: 12 }
                    SkeletonLine { lineWidth: 90; height: 10 }
                }
            }
        }
    }
}
