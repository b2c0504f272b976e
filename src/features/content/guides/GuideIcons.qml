pragma Singleton
import QtQml

// The icons of the episode guides, in the icon set's form (24-unit square, stroked).
QtObject {
    readonly property var crown: [
        ["path", { d: "M3.5 8L7.5 12L12 5L16.5 12L20.5 8L19 18H5L3.5 8Z", strokeWidth: "2", strokeLinejoin: "round" }],
        ["path", { d: "M5 21H19", strokeWidth: "2", strokeLinecap: "round" }]
    ]
    readonly property var play: [
        ["path", { d: "M7 4.8C7 3.9 7.96 3.35 8.73 3.8L19.2 10.27C19.93 10.72 19.93 11.78 19.2 12.23L8.73 18.7C7.96 19.15 7 18.6 7 17.7V4.8Z",
                   strokeWidth: "1.8", strokeLinejoin: "round" }]
    ]
    readonly property var eye: [
        ["path", { d: "M2.5 12C4.5 7.5 8 5 12 5C16 5 19.5 7.5 21.5 12C19.5 16.5 16 19 12 19C8 19 4.5 16.5 2.5 12Z", strokeWidth: "1.7" }],
        ["path", { d: "M12 15C13.66 15 15 13.66 15 12C15 10.34 13.66 9 12 9C10.34 9 9 10.34 9 12C9 13.66 10.34 15 12 15Z", strokeWidth: "1.7" }]
    ]
    readonly property var chevronLeft: [
        ["path", { d: "M15 6C15 6 9 10.42 9 12C9 13.58 15 18 15 18", strokeWidth: "1.8", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var chevronRight: [
        ["path", { d: "M9 6C9 6 15 10.42 15 12C15 13.58 9 18 9 18", strokeWidth: "1.8", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
}
