import QtQuick
import QtQuick.Shapes

// The one star outline of the rating control, filled in one colour, scaled to its size.
Shape {
    id: root
    property real size: 24
    property color colour: "white"

    width: size
    height: size

    antialiasing: true
    ShapePath {
        fillColor: root.colour
        strokeWidth: -1
        scale: Qt.size(root.size / 24, root.size / 24)
        startX: 12; startY: 2.5
        PathLine { x: 14.9; y: 8.6 }
        PathLine { x: 21.5; y: 9.4 }
        PathLine { x: 16.6; y: 14 }
        PathLine { x: 17.9; y: 20.6 }
        PathLine { x: 12; y: 18.9 }
        PathLine { x: 6.1; y: 21.2 }
        PathLine { x: 7.4; y: 14.6 }
        PathLine { x: 2.5; y: 9.9 }
        PathLine { x: 9.1; y: 9.1 }
        PathLine { x: 12; y: 2.5 }
    }
}
