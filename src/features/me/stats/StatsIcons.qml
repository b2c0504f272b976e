pragma Singleton
import QtQuick

// The stats cards' stroke glyphs (24-unit boxes, drawn by AppIcon).
QtObject {
    readonly property var podiumStar: [
        ["path", { d: "M3.5 20.5V14.5H8.5V20.5M8.5 20.5V11H15.5V20.5M15.5 20.5V16H20.5V20.5M2.5 20.5H21.5", strokeWidth: "1.7", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M12 3L13 5.1L15.2 5.4L13.6 6.9L14 9.1L12 8L10 9.1L10.4 6.9L8.8 5.4L11 5.1Z", strokeWidth: "1.4", strokeLinejoin: "round" }]
    ]
    readonly property var star: [
        ["path", { d: "M12 3.1L14.41 9.28L21.04 9.66L15.9 13.87L17.58 20.29L12 16.7L6.42 20.29L8.1 13.87L2.96 9.66L9.59 9.28Z", strokeWidth: "1.6", strokeLinejoin: "round" }]
    ]
    readonly property var calendar: [
        ["rect", { x: "3.5", y: "5", width: "17", height: "15", rx: "3", strokeWidth: "1.7" }],
        ["path", { d: "M3.5 10H20.5M8 3V6.5M16 3V6.5", strokeWidth: "1.7", strokeLinecap: "round" }]
    ]
    readonly property var calendarDots: [
        ["rect", { x: "3.5", y: "5", width: "17", height: "15", rx: "3", strokeWidth: "1.7" }],
        ["path", { d: "M3.5 10H20.5M8 3V6.5M16 3V6.5", strokeWidth: "1.7", strokeLinecap: "round" }],
        ["path", { d: "M8 14H8.01M12 14H12.01M16 14H16.01M8 17H8.01M12 17H12.01", strokeWidth: "2.2", strokeLinecap: "round" }]
    ]
    readonly property var videoCamera: [
        ["rect", { x: "2.5", y: "6.5", width: "13", height: "11", rx: "2.5", strokeWidth: "1.7" }],
        ["path", { d: "M15.5 10.5L21.5 7V17L15.5 13.5", strokeWidth: "1.7", strokeLinejoin: "round" }]
    ]
    readonly property var megaphone: [
        ["path", { d: "M3.5 10V14H7L16 19V5L7 10Z", strokeWidth: "1.7", strokeLinejoin: "round" }],
        ["path", { d: "M7 14L8.5 20H11L10 15.5M19 9.5C20 10.5 20 13.5 19 14.5", strokeWidth: "1.7", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var mug: [
        ["path", { d: "M4.5 8H16.5V16C16.5 18.2 14.7 20 12.5 20H8.5C6.3 20 4.5 18.2 4.5 16Z", strokeWidth: "1.7", strokeLinejoin: "round" }],
        ["path", { d: "M16.5 10H18C19.4 10 20.5 11.1 20.5 12.5C20.5 13.9 19.4 15 18 15H16.5M8 3.5V5.5M12 3.5V5.5", strokeWidth: "1.7", strokeLinecap: "round" }]
    ]
    readonly property var bookmark: [
        ["path", { d: "M6.5 3.5H17.5V20.5L12 16.5L6.5 20.5Z", strokeWidth: "1.7", strokeLinejoin: "round" }]
    ]
    readonly property var sparkles: [
        ["path", { d: "M10 3.5L11.6 8.4L16.5 10L11.6 11.6L10 16.5L8.4 11.6L3.5 10L8.4 8.4Z", strokeWidth: "1.6", strokeLinejoin: "round" }],
        ["path", { d: "M17.5 14.5L18.3 16.7L20.5 17.5L18.3 18.3L17.5 20.5L16.7 18.3L14.5 17.5L16.7 16.7Z", strokeWidth: "1.4", strokeLinejoin: "round" }]
    ]
    readonly property var globe: [
        ["circle", { cx: "12", cy: "12", r: "8.5", strokeWidth: "1.7" }],
        ["path", { d: "M3.5 12H20.5M12 3.5C14.5 6 15.5 9 15.5 12C15.5 15 14.5 18 12 20.5C9.5 18 8.5 15 8.5 12C8.5 9 9.5 6 12 3.5Z", strokeWidth: "1.7", strokeLinejoin: "round" }]
    ]
    readonly property var priceTag: [
        ["path", { d: "M3.5 12.5V4.5C3.5 3.9 3.9 3.5 4.5 3.5H12.5L20.5 11.5L11.5 20.5Z", strokeWidth: "1.7", strokeLinejoin: "round" }],
        ["circle", { cx: "8", cy: "8", r: "1.4", strokeWidth: "1.6" }]
    ]
}
