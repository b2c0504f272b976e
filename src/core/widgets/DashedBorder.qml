import QtQuick
import QtQuick.Shapes
import Quintaro.Theme

// A 1-pixel dashed outline of its box, lying half a pixel inside the edge so the line falls on
// whole pixels: dashes of 5 and gaps of 4, restarting at the contour's start. The pattern is in
// pixels of the 1-pixel stroke, so it never grows with the box.
Shape {
    id: root
    property color color: AppColors.border
    property real radius: 0
    readonly property real dash: 5
    readonly property real gap: 4
    readonly property real inset: 0.5
    readonly property real r: Math.max(0, Math.min(radius, (width - 1) / 2, (height - 1) / 2))

    objectName: "dashedBorder"

    ShapePath {
        strokeColor: root.color
        strokeWidth: 1
        fillColor: "transparent"
        strokeStyle: ShapePath.DashLine
        dashPattern: [root.dash, root.gap]
        dashOffset: 0
        capStyle: ShapePath.FlatCap
        joinStyle: ShapePath.MiterJoin
        startX: root.inset + root.r
        startY: root.inset
        PathLine { x: root.width - root.inset - root.r; y: root.inset }
        PathArc {
            x: root.width - root.inset; y: root.inset + root.r
            radiusX: root.r; radiusY: root.r
        }
        PathLine { x: root.width - root.inset; y: root.height - root.inset - root.r }
        PathArc {
            x: root.width - root.inset - root.r; y: root.height - root.inset
            radiusX: root.r; radiusY: root.r
        }
        PathLine { x: root.inset + root.r; y: root.height - root.inset }
        PathArc {
            x: root.inset; y: root.height - root.inset - root.r
            radiusX: root.r; radiusY: root.r
        }
        PathLine { x: root.inset; y: root.inset + root.r }
        PathArc {
            x: root.inset + root.r; y: root.inset
            radiusX: root.r; radiusY: root.r
        }
    }
}
