pragma Singleton
import QtQml

// The icons of the detail page's sections, in the icon set's form (24-unit square, stroked).
QtObject {
    readonly property var play: [
        ["path", { d: "M7 4.8C7 3.9 7.96 3.35 8.73 3.8L19.2 10.27C19.93 10.72 19.93 11.78 19.2 12.23L8.73 18.7C7.96 19.15 7 18.6 7 17.7V4.8Z",
                   strokeWidth: "1.8", strokeLinejoin: "round" }]
    ]
    readonly property var heart: [
        ["path", { d: "M19.46 3.99C16.78 2.35 14.44 3.01 13.03 4.07C12.46 4.5 12.17 4.72 12 4.72C11.83 4.72 11.54 4.5 10.97 4.07C9.56 3.01 7.22 2.35 4.54 3.99C1.02 6.15 0.22 13.27 8.35 19.28C9.9 20.43 10.67 21 12 21C13.33 21 14.1 20.43 15.65 19.28C23.78 13.27 22.98 6.15 19.46 3.99Z",
                   strokeWidth: "1.5", strokeLinecap: "round" }]
    ]
    readonly property var share: [
        ["path", { d: "M18 7C19.66 7 21 5.66 21 4C21 2.34 19.66 1 18 1C16.34 1 15 2.34 15 4C15 5.66 16.34 7 18 7Z", strokeWidth: "1.5" }],
        ["path", { d: "M6 15C7.66 15 9 13.66 9 12C9 10.34 7.66 9 6 9C4.34 9 3 10.34 3 12C3 13.66 4.34 15 6 15Z", strokeWidth: "1.5" }],
        ["path", { d: "M18 23C19.66 23 21 21.66 21 20C21 18.34 19.66 17 18 17C16.34 17 15 18.34 15 20C15 21.66 16.34 23 18 23Z", strokeWidth: "1.5" }],
        ["path", { d: "M8.6 13.5L15.4 18.5M15.4 5.5L8.6 10.5", strokeWidth: "1.5" }]
    ]
    readonly property var squarePlus: [
        ["path", { d: "M3 12C3 7.76 3 5.64 4.32 4.32C5.64 3 7.76 3 12 3C16.24 3 18.36 3 19.68 4.32C21 5.64 21 7.76 21 12C21 16.24 21 18.36 19.68 19.68C18.36 21 16.24 21 12 21C7.76 21 5.64 21 4.32 19.68C3 18.36 3 16.24 3 12Z",
                   strokeWidth: "1.5" }],
        ["path", { d: "M12 8V16M16 12H8", strokeWidth: "1.5", strokeLinecap: "round" }]
    ]
    readonly property var squareCheck: [
        ["path", { d: "M3 12C3 7.76 3 5.64 4.32 4.32C5.64 3 7.76 3 12 3C16.24 3 18.36 3 19.68 4.32C21 5.64 21 7.76 21 12C21 16.24 21 18.36 19.68 19.68C18.36 21 16.24 21 12 21C7.76 21 5.64 21 4.32 19.68C3 18.36 3 16.24 3 12Z",
                   strokeWidth: "1.5" }],
        ["path", { d: "M8 12.5L10.5 15L16 9", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var globe: [
        ["circle", { cx: "12", cy: "12", r: "9.5", strokeWidth: "1.5" }],
        ["path", { d: "M2.5 12H21.5M12 2.5C14.5 5 15.5 8.5 15.5 12C15.5 15.5 14.5 19 12 21.5C9.5 19 8.5 15.5 8.5 12C8.5 8.5 9.5 5 12 2.5Z",
                   strokeWidth: "1.5", strokeLinejoin: "round" }]
    ]
    readonly property var padlock: [
        ["path", { d: "M4 15C4 12.17 4 10.76 4.88 9.88C5.76 9 7.17 9 10 9H14C16.83 9 18.24 9 19.12 9.88C20 10.76 20 12.17 20 15C20 17.83 20 19.24 19.12 20.12C18.24 21 16.83 21 14 21H10C7.17 21 5.76 21 4.88 20.12C4 19.24 4 17.83 4 15Z",
                   strokeWidth: "1.5" }],
        ["path", { d: "M8 9V7C8 4.79 9.79 3 12 3C14.21 3 16 4.79 16 7V9", strokeWidth: "1.5", strokeLinecap: "round" }]
    ]
    readonly property var cross: [
        ["path", { d: "M18 6L6 18M6 6L18 18", strokeWidth: "1.8", strokeLinecap: "round" }]
    ]
    readonly property var chevronDown: [
        ["path", { d: "M6 9C6 9 10.42 15 12 15C13.58 15 18 9 18 9", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
}
