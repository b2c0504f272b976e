import QtQuick
import Quintaro.Widgets
import Quintaro.Content.Sections

// "More like this" placeholder, under its own shimmer.
SkeletonShimmer {
    id: root
    width: parent ? parent.width : 0
    height: grid.implicitHeight
    SimilarGrid { id: grid; width: root.width; least: 6 }
}
