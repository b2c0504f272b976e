import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A feed row's placeholder: a disc, two lines whose widths alternate with the index, and a
// poster-sized block.
Item {
    id: root
    property int index: 0
    width: parent ? parent.width : 0
    height: 72

    Skeleton {
        id: disc
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        height: 44
        radius: 22
    }
    Column {
        x: disc.x + disc.width + 12
        width: poster.x - x - 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        SkeletonLine { height: 12; widthFactor: root.index % 2 === 0 ? 0.75 : 0.6 }
        SkeletonLine { height: 10; widthFactor: root.index % 2 === 0 ? 0.4 : 0.5 }
    }
    Skeleton {
        id: poster
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 38
        height: 56
        radius: 4
    }
}
