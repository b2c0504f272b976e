pragma Singleton
import QtQml

// The hero's own icons, in the icon set's form (24-unit square, stroked).
QtObject {
    // A box with an arrow leaving it at the top right.
    readonly property var openOutside: [
        ["path", { d: "M13 4H20V11M20 4L11 13", strokeWidth: "1.8", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M18 14V18C18 19.1 17.1 20 16 20H6C4.9 20 4 19.1 4 18V8C4 6.9 4.9 6 6 6H10", strokeWidth: "1.8", strokeLinecap: "round" }]
    ]
    // A speaker, struck through.
    readonly property var speakerMuted: [
        ["path", { d: "M4 9.5H7.5L12 5.5V18.5L7.5 14.5H4V9.5Z", strokeWidth: "1.7", strokeLinejoin: "round" }],
        ["path", { d: "M3 3L21 21", strokeWidth: "1.7", strokeLinecap: "round" }]
    ]
    // A speaker with sound waves.
    readonly property var speakerOn: [
        ["path", { d: "M4 9.5H7.5L12 5.5V18.5L7.5 14.5H4V9.5Z", strokeWidth: "1.7", strokeLinejoin: "round" }],
        ["path", { d: "M15.5 9C16.4 9.8 16.9 10.9 16.9 12C16.9 13.1 16.4 14.2 15.5 15", strokeWidth: "1.7", strokeLinecap: "round" }],
        ["path", { d: "M18.2 6.3C19.8 7.8 20.7 9.8 20.7 12C20.7 14.2 19.8 16.2 18.2 17.7", strokeWidth: "1.7", strokeLinecap: "round" }]
    ]
}
