import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Home

// The placeholder of a whole titled rail while the page loads: its heading (or a shimmering
// line in its place) and six placeholder cards.
Column {
    id: root
    property string title
    property bool extraLine: false
    width: parent ? parent.width : 0

    RailHeading {
        visible: root.title.length > 0
        width: root.width
        title: root.title
    }
    SkeletonShimmer {
        visible: root.title.length === 0
        x: RailMath.sideInset
        width: 170
        height: 16
        SkeletonLine { width: 170; height: 16 }
    }
    Item { width: 1; height: 14 }
    SkeletonRail { width: root.width; extraLine: root.extraLine; count: 6 }
}
