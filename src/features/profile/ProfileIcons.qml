pragma Singleton
import QtQuick

// The profile's stroke glyphs (24-unit boxes, drawn by AppIcon).
QtObject {
    readonly property var personAdd: [
        ["circle", { cx: "10", cy: "7.5", r: "3.5", strokeWidth: "1.8" }],
        ["path", { d: "M3.5 19.5C3.5 16.2 6.4 13.8 10 13.8C11.3 13.8 12.5 14.1 13.5 14.6", strokeWidth: "1.8", strokeLinecap: "round" }],
        ["path", { d: "M18 14V20M15 17H21", strokeWidth: "1.8", strokeLinecap: "round" }]
    ]
    readonly property var personCheck: [
        ["circle", { cx: "10", cy: "7.5", r: "3.5", strokeWidth: "1.8" }],
        ["path", { d: "M3.5 19.5C3.5 16.2 6.4 13.8 10 13.8C11.3 13.8 12.5 14.1 13.5 14.6", strokeWidth: "1.8", strokeLinecap: "round" }],
        ["path", { d: "M15 17.2L17 19.2L21 15", strokeWidth: "1.8", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var calendar: [
        ["rect", { x: "3.5", y: "5", width: "17", height: "15", rx: "3", strokeWidth: "1.7" }],
        ["path", { d: "M3.5 10H20.5M8 3V6.5M16 3V6.5", strokeWidth: "1.7", strokeLinecap: "round" }]
    ]
    readonly property var chevronUp: [
        ["path", { d: "M6 15L12 9L18 15", strokeWidth: "2", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var crown: [
        ["path", { d: "M4 17L3 7.5L8.5 11L12 5L15.5 11L21 7.5L20 17Z", fill: "currentColor", strokeWidth: "1.4", strokeLinejoin: "round" }]
    ]
    readonly property var starOutline: [
        ["path", { d: "M12 3.1L14.41 9.28L21.04 9.66L15.9 13.87L17.58 20.29L12 16.7L6.42 20.29L8.1 13.87L2.96 9.66L9.59 9.28Z",
                   strokeWidth: "1.6", strokeLinejoin: "round" }]
    ]
    readonly property var starHalf: [
        ["path", { d: "M12 3.1L14.41 9.28L21.04 9.66L15.9 13.87L17.58 20.29L12 16.7L6.42 20.29L8.1 13.87L2.96 9.66L9.59 9.28Z",
                   strokeWidth: "1.6", strokeLinejoin: "round" }],
        ["path", { d: "M12 3.1L9.59 9.28L2.96 9.66L8.1 13.87L6.42 20.29L12 16.7Z", fill: "currentColor", strokeWidth: "1.6", strokeLinejoin: "round" }]
    ]
    readonly property var starFull: [
        ["path", { d: "M12 3.1L14.41 9.28L21.04 9.66L15.9 13.87L17.58 20.29L12 16.7L6.42 20.29L8.1 13.87L2.96 9.66L9.59 9.28Z",
                   fill: "currentColor", strokeWidth: "1.6", strokeLinejoin: "round" }]
    ]
}
