pragma Singleton
import QtQml

// The search overlay's own glyphs, in the icon set's form (24-unit square, stroked).
QtObject {
    readonly property var magnifier: [
        ["path", { d: "M11 18C14.87 18 18 14.87 18 11C18 7.13 14.87 4 11 4C7.13 4 4 7.13 4 11C4 14.87 7.13 18 11 18Z", strokeWidth: "1.6" }],
        ["path", { d: "M16.5 16.5L20 20", strokeWidth: "1.6", strokeLinecap: "round" }]
    ]
    readonly property var cross: [
        ["path", { d: "M18 6L6 18M6 6L18 18", strokeWidth: "2", strokeLinecap: "round" }]
    ]
    readonly property var chevronDown: [
        ["path", { d: "M6 9C6 9 10.42 15 12 15C13.58 15 18 9 18 9", strokeWidth: "1.8", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var clock: [
        ["circle", { cx: "12", cy: "12", r: "9.5", strokeWidth: "1.6" }],
        ["path", { d: "M12 7.5V12L15 14", strokeWidth: "1.6", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var listSquare: [
        ["rect", { x: "3", y: "3", width: "18", height: "18", rx: "4", strokeWidth: "1.8" }],
        ["path", { d: "M7.5 8.5H16.5M7.5 12H16.5M7.5 15.5H13", strokeWidth: "1.8", strokeLinecap: "round" }]
    ]
    readonly property var folder: [
        ["path", { d: "M3 7.5C3 6.12 4.12 5 5.5 5H9.3C9.95 5 10.56 5.31 10.94 5.84L11.8 7H18.5C19.88 7 21 8.12 21 9.5V16.5C21 17.88 19.88 19 18.5 19H5.5C4.12 19 3 17.88 3 16.5V7.5Z",
                   strokeWidth: "1.8", strokeLinejoin: "round" }]
    ]
}
