import QtQuick
import Quintaro.Premium.Widgets

// Marks side by side, each overlapping the one before it by 6 px and ringed in a thin dark line
// outside its disc: (n − 1) × (size − 6) + size wide, size high.
Item {
    id: root
    property var marks: []
    property real size: 16
    readonly property int count: marks ? marks.length : 0

    implicitWidth: count > 0 ? (count - 1) * (size - 6) + size : 0
    implicitHeight: size
    width: implicitWidth
    height: implicitHeight

    Repeater {
        model: root.marks
        delegate: Item {
            required property int index
            required property var modelData
            x: index * (root.size - 6)
            width: root.size
            height: root.size
            PayMarkIcon {
                anchors.fill: parent
                size: root.size
                mark: modelData
            }
            Rectangle {
                x: -1
                y: -1
                width: root.size + 2
                height: root.size + 2
                radius: width / 2
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(0, 0, 0, 0.4)
            }
        }
    }
}
