import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// Eight placeholder rows of the inbox's row height while the first list is on its way.
SkeletonShimmer {
    id: root
    objectName: "inboxSkeleton"
    property real rowWidth: 340
    Column {
        Repeater {
            model: 8
            Item {
                required property int index
                width: root.rowWidth
                height: 66
                Skeleton {
                    id: disc
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 46
                    height: 46
                    radius: 23
                }
                Column {
                    x: disc.x + disc.width + 12
                    width: parent.width - x - 70
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    SkeletonLine { height: 12; widthFactor: index % 2 === 0 ? 0.55 : 0.4 }
                    SkeletonLine { height: 10; widthFactor: index % 2 === 0 ? 0.8 : 0.65 }
                }
                Skeleton {
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    height: 14
                    radius: 7
                }
            }
        }
    }
}
