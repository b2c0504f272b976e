import QtQuick

// Holds its one child at most 814 pixels wide, at the top centre of the width it gets.
Item {
    id: root
    default property alias content: holder.data
    readonly property real measure: Math.min(width, 814)
    implicitHeight: holder.childrenRect.height
    width: parent ? parent.width : 0
    height: implicitHeight

    Item {
        id: holder
        objectName: "activityMeasure"
        x: (root.width - width) / 2
        width: root.measure
        height: childrenRect.height
    }
}
