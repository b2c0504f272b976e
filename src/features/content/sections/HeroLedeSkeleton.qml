import QtQuick
import Quintaro.Widgets
import Quintaro.Content.Sections

// The title block's placeholder on the hero stage.
SkeletonShimmer {
    id: root
    property var titleHint: null
    width: parent ? parent.width : 0
    height: lede.implicitHeight
    LedeSkeleton { id: lede; width: root.width; titleHint: root.titleHint }
}
