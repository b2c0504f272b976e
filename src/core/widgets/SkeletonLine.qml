import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// A placeholder shaped like a line of text: a pill of the item's height. Without lineWidth and
// widthFactor it fills the available width; with either it sits at the left edge, vertically
// centred, lineWidth wide or widthFactor times the available width.
Item {
    id: root
    property real lineWidth: NaN
    property real widthFactor: NaN
    readonly property real blockWidth: !isNaN(lineWidth) ? lineWidth
                                      : !isNaN(widthFactor) ? widthFactor * width : width
    readonly property Item block: block

    width: parent ? parent.width : 0
    height: 12

    Skeleton {
        id: block
        anchors.verticalCenter: parent.verticalCenter
        width: root.blockWidth
        height: root.height
        radius: root.height / 2
    }
}
