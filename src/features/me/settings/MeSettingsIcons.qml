pragma Singleton
import QtQuick

// The Me settings cards' stroke glyphs (24-unit boxes, drawn by AppIcon).
QtObject {
    readonly property var circleCross: [
        ["circle", { cx: "12", cy: "12", r: "8.5", strokeWidth: "1.7" }],
        ["path", { d: "M9 9L15 15M15 9L9 15", strokeWidth: "1.7", strokeLinecap: "round" }]
    ]
    readonly property var phone: [
        ["rect", { x: "6.5", y: "2.5", width: "11", height: "19", rx: "2.5", strokeWidth: "1.7" }],
        ["path", { d: "M10.5 18.5H13.5", strokeWidth: "1.7", strokeLinecap: "round" }]
    ]
}
