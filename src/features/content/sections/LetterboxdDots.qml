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
        preferredRendererType: Shape.CurveRenderer
        Repeater {
            model: [{ x: 6, colour: "#FF8000" }, { x: 12, colour: "#00E054" }, { x: 18, colour: "#40BCF4" }]
            delegate: ShapePath {
                required property var modelData
                strokeWidth: -1
                fillColor: modelData.colour
                startX: modelData.x + 5.5
                startY: 6
                PathArc { x: modelData.x - 5.5; y: 6; radiusX: 5.5; radiusY: 5.5 }
                PathArc { x: modelData.x + 5.5; y: 6; radiusX: 5.5; radiusY: 5.5 }
            }
        }
    }
}
