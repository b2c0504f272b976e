pragma Singleton
import QtQml

// The icons of the user-list views, in the icon set's form (24-unit square, stroked).
QtObject {
    readonly property var plus: [
        ["path", { d: "M12 5V19M5 12H19", strokeWidth: "1.8", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var pencil: [
        ["path", { d: "M14.5 5.5L18.5 9.5M4 20L4.8 16.2L15.9 5.1C16.7 4.3 18 4.3 18.9 5.1C19.7 6 19.7 7.3 18.9 8.1L7.8 19.2L4 20Z",
                   strokeWidth: "1.6", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var bin: [
        ["path", { d: "M4 7H20M10 11V17M14 11V17M6 7L7 19C7.1 20.1 8 21 9.1 21H14.9C16 21 16.9 20.1 17 19L18 7M9 7V4.5C9 3.7 9.7 3 10.5 3H13.5C14.3 3 15 3.7 15 4.5V7",
                   strokeWidth: "1.6", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var globe: [
        ["circle", { cx: "12", cy: "12", r: "9", strokeWidth: "1.6" }],
        ["path", { d: "M3 12H21M12 3C14.5 5.5 15.5 8.7 15.5 12C15.5 15.3 14.5 18.5 12 21C9.5 18.5 8.5 15.3 8.5 12C8.5 8.7 9.5 5.5 12 3Z",
                   strokeWidth: "1.6", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var padlock: [
        ["path", { d: "M5 11H19V20C19 20.6 18.6 21 18 21H6C5.4 21 5 20.6 5 20V11ZM8 11V7.5C8 5.3 9.8 3.5 12 3.5C14.2 3.5 16 5.3 16 7.5V11",
                   strokeWidth: "1.6", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var search: [
        ["circle", { cx: "11", cy: "11", r: "7", strokeWidth: "1.6" }],
        ["path", { d: "M20 20L16 16", strokeWidth: "1.6", strokeLinecap: "round" }]
    ]
    readonly property var cross: [
        ["path", { d: "M18 6L6 18M6 6L18 18", strokeWidth: "1.8", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var star: [
        ["path", { d: "M12 3.5L14.6 8.8L20.4 9.6L16.2 13.7L17.2 19.5L12 16.8L6.8 19.5L7.8 13.7L3.6 9.6L9.4 8.8L12 3.5Z",
                   strokeWidth: "1.5", strokeLinejoin: "round" }]
    ]
}
