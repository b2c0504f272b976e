pragma Singleton
import QtQuick

// The library tab's stroke glyphs (24-unit boxes, drawn by AppIcon).
QtObject {
    readonly property var bookmark: [
        ["path", { d: "M6 4.5C6 3.7 6.7 3 7.5 3H16.5C17.3 3 18 3.7 18 4.5V20.5L12 16.5L6 20.5Z", strokeWidth: "1.9",
                   strokeLinejoin: "round" }]
    ]
    readonly property var eye: [
        ["path", { d: "M2.5 12C4.5 7.8 8 5.5 12 5.5C16 5.5 19.5 7.8 21.5 12C19.5 16.2 16 18.5 12 18.5C8 18.5 4.5 16.2 2.5 12Z",
                   strokeWidth: "1.9", strokeLinejoin: "round" }],
        ["circle", { cx: "12", cy: "12", r: "3", strokeWidth: "1.9" }]
    ]
    readonly property var heart: [
        ["path", { d: "M12 20C12 20 3.5 14.8 3.5 9C3.5 6.5 5.5 4.5 8 4.5C9.7 4.5 11.2 5.4 12 6.8C12.8 5.4 14.3 4.5 16 4.5C18.5 4.5 20.5 6.5 20.5 9C20.5 14.8 12 20 12 20Z",
                   strokeWidth: "1.9", strokeLinejoin: "round" }]
    ]
    readonly property var columns: [
        ["path", { d: "M5 20V10M12 20V4M19 20V13", strokeWidth: "1.9", strokeLinecap: "round" }],
        ["path", { d: "M3 20.5H21", strokeWidth: "1.9", strokeLinecap: "round" }]
    ]
    readonly property var folder: [
        ["path", { d: "M3.5 7C3.5 5.9 4.4 5 5.5 5H9.5L11.5 7.5H18.5C19.6 7.5 20.5 8.4 20.5 9.5V17C20.5 18.1 19.6 19 18.5 19H5.5C4.4 19 3.5 18.1 3.5 17Z",
                   strokeWidth: "1.9", strokeLinejoin: "round" }]
    ]
    readonly property var list: [
        ["path", { d: "M9 6.5H20M9 12H20M9 17.5H20", strokeWidth: "1.9", strokeLinecap: "round" }],
        ["circle", { cx: "4.5", cy: "6.5", r: "1", strokeWidth: "1.6" }],
        ["circle", { cx: "4.5", cy: "12", r: "1", strokeWidth: "1.6" }],
        ["circle", { cx: "4.5", cy: "17.5", r: "1", strokeWidth: "1.6" }]
    ]
    readonly property var chevron: [
        ["path", { d: "M9.5 6L15.5 12L9.5 18", strokeWidth: "1.9", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
}
