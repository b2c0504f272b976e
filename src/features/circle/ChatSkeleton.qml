import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Widgets

// Six placeholder bubbles while nothing is shown, the others' side first.
SkeletonShimmer {
    id: root
    objectName: "chatSkeleton"
    readonly property real span: Window.width > 0 ? Window.width : width
    readonly property var shares: [0.55, 0.4, 0.62, 0.36, 0.5, 0.66]

    Column {
        width: root.width
        y: 16
        spacing: 14
        Repeater {
            model: 6
            Item {
                required property int index
                width: parent.width
                height: 44
                Skeleton {
                    x: index % 2 === 0 ? 36 : parent.width - width
                    width: Math.min(parent.width - 36, root.span * root.shares[index])
                    height: parent.height
                    radius: 16
                }
            }
        }
    }
}
