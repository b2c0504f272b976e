import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The shape of the sheet while it loads: two chip sections and four file rows.
SkeletonShimmer {
    id: root
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: root.width
        spacing: 18
        Repeater {
            model: [2, 3]
            Column {
                required property int modelData
                spacing: 8
                Skeleton { width: 70; height: 10; radius: 4 }
                Row {
                    spacing: 8
                    Repeater {
                        model: modelData
                        Skeleton { width: 78; height: 32; radius: 16 }
                    }
                }
            }
        }
        Repeater {
            model: 4
            Item {
                width: column.width
                height: 64
                Column {
                    width: parent.width - 60
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Skeleton { width: parent.width * 0.8; height: 14; radius: 4 }
                    Row {
                        spacing: 8
                        SkeletonLine { width: 120; height: 12 }
                        Skeleton { width: 20; height: 20; radius: 4 }
                    }
                }
                Skeleton {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 38
                    height: 38
                    radius: 19
                }
            }
        }
    }
}
