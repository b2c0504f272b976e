pragma Singleton
import QtQml

// The chat room's icons, in the icon set's form: [tag, attributes] in a 24-unit square, stroked.
QtObject {
    readonly property var back: [
        ["path", { d: "M15 6L9 12L15 18", strokeWidth: "1.6", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var more: [
        ["circle", { cx: "5", cy: "12", r: "1.2", strokeWidth: "1.6" }],
        ["circle", { cx: "12", cy: "12", r: "1.2", strokeWidth: "1.6" }],
        ["circle", { cx: "19", cy: "12", r: "1.2", strokeWidth: "1.6" }]
    ]
    readonly property var group: [
        ["circle", { cx: "9", cy: "8", r: "3.5", strokeWidth: "1.5" }],
        ["path", { d: "M2.5 20C2.5 16.7 5.4 14 9 14C12.6 14 15.5 16.7 15.5 20", strokeWidth: "1.5", strokeLinecap: "round" }],
        ["path", { d: "M15.5 4.8C16.9 5.3 18 6.6 18 8.2C18 9.8 16.9 11.1 15.5 11.6", strokeWidth: "1.5", strokeLinecap: "round" }],
        ["path", { d: "M18 14.3C20 15.1 21.5 17.3 21.5 20", strokeWidth: "1.5", strokeLinecap: "round" }]
    ]
    readonly property var check: [
        ["path", { d: "M5 12.5L9.5 17L19 7", strokeWidth: "2", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var link: [
        ["path", { d: "M10 14C11.3 15.3 13.4 15.3 14.7 14L18.3 10.4C19.6 9.1 19.6 7 18.3 5.7C17 4.4 14.9 4.4 13.6 5.7L12.5 6.8",
                   strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M14 10C12.7 8.7 10.6 8.7 9.3 10L5.7 13.6C4.4 14.9 4.4 17 5.7 18.3C7 19.6 9.1 19.6 10.4 18.3L11.5 17.2",
                   strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var exit: [
        ["path", { d: "M14 4H18C19.1 4 20 4.9 20 6V18C20 19.1 19.1 20 18 20H14", strokeWidth: "1.5", strokeLinecap: "round" }],
        ["path", { d: "M10 8L6 12L10 16M6 12H15", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    // The message actions.
    readonly property var reply: [
        ["path", { d: "M9 7L4 12L9 17", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M4 12H14C17.3 12 20 14.7 20 18", strokeWidth: "1.5", strokeLinecap: "round" }]
    ]
    readonly property var pencil: [
        ["path", { d: "M14.5 5.5L18.5 9.5M4 20L5 15.5L15.5 5C16.3 4.2 17.7 4.2 18.5 5L19 5.5C19.8 6.3 19.8 7.7 19 8.5L8.5 19L4 20Z",
                   strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var copy: [
        ["rect", { x: "8", y: "8", width: "12", height: "12", rx: "2.5", strokeWidth: "1.5" }],
        ["path", { d: "M16 8V6.5C16 5.1 14.9 4 13.5 4H6.5C5.1 4 4 5.1 4 6.5V13.5C4 14.9 5.1 16 6.5 16H8", strokeWidth: "1.5" }]
    ]
    readonly property var bin: [
        ["path", { d: "M4 7H20M10 11V17M14 11V17M6 7L7 19C7.1 20.1 8 21 9.1 21H14.9C16 21 16.9 20.1 17 19L18 7M9 7V4.5C9 4.2 9.2 4 9.5 4H14.5C14.8 4 15 4.2 15 4.5V7",
                   strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    // The composer.
    readonly property var plus: [
        ["path", { d: "M12 5V19M5 12H19", strokeWidth: "1.8", strokeLinecap: "round" }]
    ]
    readonly property var smile: [
        ["circle", { cx: "12", cy: "12", r: "8.5", strokeWidth: "1.5" }],
        ["path", { d: "M8.5 14C9.3 15.3 10.6 16 12 16C13.4 16 14.7 15.3 15.5 14", strokeWidth: "1.5", strokeLinecap: "round" }],
        ["circle", { cx: "9.2", cy: "10", r: "0.6", strokeWidth: "1.5" }],
        ["circle", { cx: "14.8", cy: "10", r: "0.6", strokeWidth: "1.5" }]
    ]
    readonly property var plane: [
        ["path", { d: "M20.5 3.5L10.5 13.5M20.5 3.5L14 20.5L10.5 13.5L3.5 10L20.5 3.5Z",
                   strokeWidth: "1.6", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var cross: [
        ["path", { d: "M17 7L7 17M7 7L17 17", strokeWidth: "1.6", strokeLinecap: "round" }]
    ]
    // The attach menu.
    readonly property var film: [
        ["rect", { x: "4", y: "4", width: "16", height: "16", rx: "2.5", strokeWidth: "1.5" }],
        ["path", { d: "M8 4V20M16 4V20M4 8H8M4 12H8M4 16H8M16 8H20M16 12H20M16 16H20", strokeWidth: "1.5" }]
    ]
    readonly property var popcorn: [
        ["path", { d: "M6 10L8 20H16L18 10", strokeWidth: "1.5", strokeLinejoin: "round" }],
        ["path", { d: "M10 10L10.7 20M14 10L13.3 20", strokeWidth: "1.5" }],
        ["path", { d: "M6 10C4.3 9.4 4.3 7 6 6.5C6.2 4.8 8.2 4.1 9.3 5.2C10.2 3.6 13.8 3.6 14.7 5.2C15.8 4.1 17.8 4.8 18 6.5C19.7 7 19.7 9.4 18 10H6Z",
                   strokeWidth: "1.5", strokeLinejoin: "round" }]
    ]
    readonly property var chart: [
        ["path", { d: "M4 20H20M7 20V12M12 20V6M17 20V9", strokeWidth: "1.7", strokeLinecap: "round" }]
    ]
    readonly property var search: [
        ["circle", { cx: "11", cy: "11", r: "6.5", strokeWidth: "1.5" }],
        ["path", { d: "M16 16L20 20", strokeWidth: "1.5", strokeLinecap: "round" }]
    ]
}
