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
    readonly property var playCircle: [
        ["circle", { cx: "12", cy: "12", r: "8.5", strokeWidth: "1.7" }],
        ["path", { d: "M10.2 8.9L15 12L10.2 15.1Z", strokeWidth: "1.7", strokeLinejoin: "round" }]
    ]
    readonly property var padlock: [
        ["rect", { x: "5", y: "10.5", width: "14", height: "10", rx: "2.5", strokeWidth: "1.7" }],
        ["path", { d: "M8.5 10.5V7.5A3.5 3.5 0 0 1 15.5 7.5V10.5", strokeWidth: "1.7", strokeLinecap: "round" }]
    ]
    readonly property var chevronDown: [
        ["path", { d: "M7 10L12 15L17 10", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
}
