import QtQuick
import Quintaro.Widgets

// The reviews section's body placeholder: the sort bar, the summary, the composer and reviews.
Column {
    id: root
    property int count: 2

    Skeleton { width: root.width; height: 52; radius: 4 }
    Item { width: 1; height: 20 }
    Skeleton { width: root.width; height: 160; radius: 20 }
    Item { width: 1; height: 12 }
    Skeleton { width: root.width; height: 200; radius: 20 }
    Repeater {
        model: root.count
        Column {
            Item { width: 1; height: 12 }
            Skeleton { width: root.width; height: 148; radius: 16 }
        }
    }
}
