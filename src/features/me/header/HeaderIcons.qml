pragma Singleton
import QtQuick

// The Me header's stroke glyphs (24-unit boxes, drawn by AppIcon).
QtObject {
    readonly property var pen: [
        ["path", { d: "M4 20H8L18.5 9.5A2.1 2.1 0 0 0 15.5 6.5L5 17Z", strokeLinejoin: "round" }],
        ["path", { d: "M14 8L17 11", strokeLinecap: "round" }]
    ]
    readonly property var share: [
        ["path", { d: "M12 15V4M12 4L8 8M12 4L16 8", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M6 12V18A2 2 0 0 0 8 20H16A2 2 0 0 0 18 18V12", strokeLinecap: "round" }]
    ]
    readonly property var calendar: [
        ["rect", { x: "4", y: "5.5", width: "16", height: "14.5", rx: "2.5" }],
        ["path", { d: "M4 10H20M8.5 3.5V7M15.5 3.5V7", strokeLinecap: "round" }]
    ]
    readonly property var library: [
        ["path", { d: "M5 4V20M9.5 4V20", strokeLinecap: "round" }],
        ["path", { d: "M13.5 5.2L17.2 4.3L20.5 18.8L16.8 19.7Z", strokeLinejoin: "round" }]
    ]
    readonly property var stats: [
        ["path", { d: "M5 20V12M10 20V5M15 20V9M20 20V14", strokeLinecap: "round" }]
    ]
    readonly property var subscription: [
        ["path", { d: "M4 8L8 12L12 5L16 12L20 8L18.5 18H5.5Z", strokeLinejoin: "round" }]
    ]
    readonly property var settings: [
        ["circle", { cx: "12", cy: "12", r: "3" }],
        ["path", { d: "M12 3V5.5M12 18.5V21M3 12H5.5M18.5 12H21M5.6 5.6L7.4 7.4M16.6 16.6L18.4 18.4M5.6 18.4L7.4 16.6M16.6 7.4L18.4 5.6", strokeLinecap: "round" }]
    ]
}
