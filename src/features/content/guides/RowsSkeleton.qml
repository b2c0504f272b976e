import QtQuick
import Quintaro.Content.Guides
import Quintaro.Widgets

// Placeholder episode rows: a number, a title line and a short trailing block each.
Column {
    id: root
    property int count: 6
    objectName: "guideRowsSkeleton"
    Repeater {
        model: root.count
        Item {
            width: root.width
            height: 13 + 34
            Skeleton { x: 0; y: 17; width: 18; height: 13; radius: 8 }
            Skeleton { x: 30; y: 17; width: Math.max(0, root.width - 30 - 12 - 36); height: 13; radius: 8 }
            Skeleton { x: root.width - 36; y: 18; width: 36; height: 11; radius: 8 }
        }
    }
}
