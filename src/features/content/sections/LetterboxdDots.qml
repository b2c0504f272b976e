import QtQuick
import QtQuick.Shapes

// Three overlapping discs (orange, green, blue), drawn in a 24 x 12 design box scaled to the size.
Item {
    id: root
    implicitWidth: 22
    implicitHeight: 12

    Shape {
        width: 24
        height: 12
        transform: Scale { xScale: root.width / 24; yScale: root.height / 12 }
        ShapePath {
            strokeWidth: -1
            fillColor: "#FF8000"
            startX: 11.5
            startY: 6
            PathArc { x: 0.5; y: 6; radiusX: 5.5; radiusY: 5.5 }
            PathArc { x: 11.5; y: 6; radiusX: 5.5; radiusY: 5.5 }
        }
        ShapePath {
            strokeWidth: -1
            fillColor: "#00E054"
            startX: 17.5
            startY: 6
            PathArc { x: 6.5; y: 6; radiusX: 5.5; radiusY: 5.5 }
            PathArc { x: 17.5; y: 6; radiusX: 5.5; radiusY: 5.5 }
        }
        ShapePath {
            strokeWidth: -1
            fillColor: "#40BCF4"
            startX: 23.5
            startY: 6
            PathArc { x: 12.5; y: 6; radiusX: 5.5; radiusY: 5.5 }
            PathArc { x: 23.5; y: 6; radiusX: 5.5; radiusY: 5.5 }
        }
    }
}
