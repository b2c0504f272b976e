import QtQuick
import QtQuick.Shapes

// A red rounded rectangle with a white play arrow.
Rectangle {
    implicitWidth: 20
    implicitHeight: 14
    width: implicitWidth
    height: implicitHeight
    radius: 4
    color: "#FF0000"
    Shape {
        anchors.centerIn: parent
        width: 6
        height: 7
        ShapePath {
            strokeWidth: -1
            fillColor: "white"
            startX: 0; startY: 0
            PathLine { x: 6; y: 3.5 }
            PathLine { x: 0; y: 7 }
            PathLine { x: 0; y: 0 }
        }
    }
}
