import QtQuick
import QtQuick.Shapes

// A red tomato with a green leaf crown, drawn in a 24 x 24 design box scaled to the size.
Item {
    id: root
    implicitWidth: 15
    implicitHeight: 15

    Shape {
        width: 24
        height: 24
        transform: Scale { xScale: root.width / 24; yScale: root.height / 24 }
        ShapePath {
            strokeWidth: -1
            fillColor: "#FA320A"
            startX: 21
            startY: 14
            PathArc { x: 3; y: 14; radiusX: 9; radiusY: 9 }
            PathArc { x: 21; y: 14; radiusX: 9; radiusY: 9 }
        }
        ShapePath {
            strokeWidth: -1
            fillColor: "#00912D"
            startX: 12
            startY: 5
            PathCubic { relativeControl1X: -1.8; relativeControl1Y: -1.6; relativeControl2X: -4; relativeControl2Y: -1.8; relativeX: -5.6; relativeY: -1.2 }
            PathCubic { relativeControl1X: 1.1; relativeControl1Y: 0.2; relativeControl2X: 2; relativeControl2Y: 0.8; relativeX: 2.5; relativeY: 1.7 }
            PathCubic { control1X: 7; control1Y: 5.2; control2X: 5.6; control2Y: 5.8; x: 4.9; y: 7 }
            PathCubic { relativeControl1X: 1.3; relativeControl1Y: -0.6; relativeControl2X: 2.9; relativeControl2Y: -0.5; relativeX: 4.2; relativeY: 0.2 }
            PathCubic { control1X: 10; control1Y: 7.7; control2X: 11; control2Y: 8; x: 12; y: 8 }
            PathCubic { control1X: 13; control1Y: 8; control2X: 14; control2Y: 7.7; x: 14.9; y: 7.2 }
            PathCubic { relativeControl1X: 1.3; relativeControl1Y: -0.7; relativeControl2X: 2.9; relativeControl2Y: -0.8; relativeX: 4.2; relativeY: -0.2 }
            PathCubic { relativeControl1X: -0.7; relativeControl1Y: -1.2; relativeControl2X: -2.1; relativeControl2Y: -1.8; relativeX: -4; relativeY: -1.5 }
            PathCubic { relativeControl1X: 0.5; relativeControl1Y: -0.9; relativeControl2X: 1.4; relativeControl2Y: -1.5; relativeX: 2.5; relativeY: -1.7 }
            PathCubic { control1X: 16; control1Y: 3.2; control2X: 13.8; control2Y: 3.4; x: 12; y: 5 }
        }
    }
}
