import QtQuick
import Quintaro.Widgets

// The placeholder of a result row while the search runs; the list's one shimmer sweeps them all.
Item {
    id: root
    objectName: "searchRowSkeleton"
    width: parent ? parent.width : 0
    height: 100

    Item {
        width: root.width
        height: 100
        Skeleton {
            x: 10
            y: 10
            width: 64
            height: 80
            radius: 10
        }
        Skeleton {
            x: 86
            y: 10
            width: (root.width - 96) * 0.7
            height: 14
            radius: 7
        }
        Row {
            x: 86
            y: 34
            spacing: 6
            Skeleton { width: 52; height: 18; radius: 9 }
            Skeleton { width: 34; height: 12; radius: 6; anchors.verticalCenter: parent.verticalCenter }
            Skeleton { width: 48; height: 12; radius: 6; anchors.verticalCenter: parent.verticalCenter }
        }
    }
}
