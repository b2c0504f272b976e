pragma Singleton
import QtQuick

// The settings tab's own stroke glyphs (24-unit boxes, drawn by AppIcon).
QtObject {
    readonly property var closedCaptions: [
        ["rect", { x: "3", y: "5.5", width: "18", height: "13", rx: "3", strokeWidth: "1.7" }],
        ["path", { d: "M10.5 10.2A2.3 2.3 0 1 0 10.5 13.8M16.5 10.2A2.3 2.3 0 1 0 16.5 13.8", strokeWidth: "1.7", strokeLinecap: "round" }]
    ]
    readonly property var monitor: [
        ["rect", { x: "3", y: "4", width: "18", height: "12.5", rx: "2", strokeWidth: "1.7" }],
        ["path", { d: "M9 20H15M12 16.5V20", strokeWidth: "1.7", strokeLinecap: "round" }]
    ]
    readonly property var folder: [
        ["path", { d: "M3.5 7.5A2 2 0 0 1 5.5 5.5H9.5L11.5 7.5H18.5A2 2 0 0 1 20.5 9.5V17A2 2 0 0 1 18.5 19H5.5A2 2 0 0 1 3.5 17Z", strokeWidth: "1.7", strokeLinejoin: "round" }]
    ]
    readonly property var chevronDown: [
        ["path", { d: "M7 10L12 15L17 10", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
}
