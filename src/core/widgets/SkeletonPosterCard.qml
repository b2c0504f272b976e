import QtQuick
import Quintaro.Widgets

// The placeholder of a content card.
Column {
    id: root
    property real cardWidth: 153.6
    property bool extraLine: false

    width: cardWidth

    Skeleton {
        width: root.cardWidth
        height: root.cardWidth * 22 / 15
        radius: 14
    }
    Item { width: 1; height: 8 }
    SkeletonLine { height: 12; widthFactor: 0.92 }
    Item { width: 1; height: 7 }
    SkeletonLine { height: 12; widthFactor: 0.55 }
    Item { width: 1; height: 7; visible: root.extraLine }
    SkeletonLine { height: 11; widthFactor: 0.4; visible: root.extraLine }
    Item { width: 1; height: 10 }
    Row {
        spacing: 6
        Skeleton { width: 46; height: 20; radius: 999 }
        Skeleton { width: 40; height: 20; radius: 999 }
    }
}
