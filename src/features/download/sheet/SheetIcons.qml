pragma Singleton
import QtQml

// The download sheet's own stroke icons, in the icon set's form (24-unit square, stroked).
QtObject {
    readonly property var download: [
        ["path", { d: "M12 4V15M12 15L7.5 10.5M12 15L16.5 10.5M5 19.5H19", strokeWidth: "1.8",
                   strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var cross: [
        ["path", { d: "M18 6L6 18M6 6L18 18", strokeWidth: "1.6", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var document: [
        ["path", { d: "M14 3H8C6.34 3 5 4.34 5 6V18C5 19.66 6.34 21 8 21H16C17.66 21 19 19.66 19 18V8L14 3Z",
                   strokeWidth: "1.5", strokeLinejoin: "round" }],
        ["path", { d: "M14 3V8H19M9 13H15M9 17H13", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var check: [
        ["path", { d: "M5 12.5L9.5 17L19 7", strokeWidth: "2", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var subtitle: [
        ["path", { d: "M3 7C3 5.34 4.34 4 6 4H18C19.66 4 21 5.34 21 7V17C21 18.66 19.66 20 18 20H6C4.34 20 3 18.66 3 17V7Z",
                   strokeWidth: "1.6", strokeLinejoin: "round" }],
        ["path", { d: "M7 15H11M14 15H17M7 11.5H9M12 11.5H17", strokeWidth: "1.6", strokeLinecap: "round" }]
    ]
    readonly property var tv: [
        ["path", { d: "M3 8C3 6.34 4.34 5 6 5H18C19.66 5 21 6.34 21 8V15C21 16.66 19.66 18 18 18H6C4.34 18 3 16.66 3 15V8Z",
                   strokeWidth: "1.6", strokeLinejoin: "round" }],
        ["path", { d: "M8 21H16M12 18V21", strokeWidth: "1.6", strokeLinecap: "round" }]
    ]
    readonly property var search: [
        ["circle", { cx: "11", cy: "11", r: "6.5", strokeWidth: "1.6" }],
        ["path", { d: "M16 16L20 20", strokeWidth: "1.6", strokeLinecap: "round" }]
    ]
    readonly property var chevronDown: [
        ["path", { d: "M6 9.5L12 15L18 9.5", strokeWidth: "1.6", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var chevronRight: [
        ["path", { d: "M9.5 6L15 12L9.5 18", strokeWidth: "1.6", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var lightning: [
        ["path", { d: "M13 3L5 13.5H11.5L10.5 21L19 10H12.5L13 3Z", strokeWidth: "1.6", strokeLinejoin: "round" }]
    ]
    readonly property var lock: [
        ["path", { d: "M5 12C5 10.9 5.9 10 7 10H17C18.1 10 19 10.9 19 12V18C19 19.1 18.1 20 17 20H7C5.9 20 5 19.1 5 18V12Z",
                   strokeWidth: "1.6", strokeLinejoin: "round" }],
        ["path", { d: "M8 10V7.5C8 5.29 9.79 3.5 12 3.5C14.21 3.5 16 5.29 16 7.5V10M12 14V16", strokeWidth: "1.6",
                   strokeLinecap: "round" }]
    ]
    readonly property var copy: [
        ["path", { d: "M9 9C9 7.9 9.9 7 11 7H18C19.1 7 20 7.9 20 9V18C20 19.1 19.1 20 18 20H11C9.9 20 9 19.1 9 18V9Z",
                   strokeWidth: "1.6", strokeLinejoin: "round" }],
        ["path", { d: "M15 7V6C15 4.9 14.1 4 13 4H6C4.9 4 4 4.9 4 6V15C4 16.1 4.9 17 6 17H9", strokeWidth: "1.6",
                   strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var paperPlane: [
        ["path", { d: "M21 3L10 14M21 3L14.5 21L10 14M21 3L3 9.5L10 14", strokeWidth: "1.6",
                   strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var link: [
        ["path", { d: "M10 14C11.1 15.3 13.1 15.4 14.3 14.2L17.8 10.7C19 9.5 19 7.5 17.8 6.2C16.5 5 14.5 5 13.3 6.2L12.2 7.3",
                   strokeWidth: "1.6", strokeLinecap: "round" }],
        ["path", { d: "M14 10C12.9 8.7 10.9 8.6 9.7 9.8L6.2 13.3C5 14.5 5 16.5 6.2 17.8C7.5 19 9.5 19 10.7 17.8L11.8 16.7",
                   strokeWidth: "1.6", strokeLinecap: "round" }]
    ]
    readonly property var folder: [
        ["path", { d: "M3 7C3 5.9 3.9 5 5 5H9.5L11.5 7H19C20.1 7 21 7.9 21 9V17C21 18.1 20.1 19 19 19H5C3.9 19 3 18.1 3 17V7Z",
                   strokeWidth: "1.6", strokeLinejoin: "round" }]
    ]
    readonly property var chevronLeft: [
        ["path", { d: "M15 5L8 12L15 19", strokeWidth: "1.8", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
}
