pragma Singleton
import QtQml

// The icons of the collection views, in the theme's icon form.
QtObject {
    readonly property var sliders: [
        ["path", { d: "M4 7H14M18 7H20M4 17H6M10 17H20", strokeWidth: "1.6", strokeLinecap: "round" }],
        ["circle", { cx: "16", cy: "7", r: "2", strokeWidth: "1.6" }],
        ["circle", { cx: "8", cy: "17", r: "2", strokeWidth: "1.6" }]
    ]
    readonly property var sortArrows: [
        ["path", { d: "M8 20V4M8 4L4.5 7.5M8 4L11.5 7.5M16 4V20M16 20L12.5 16.5M16 20L19.5 16.5", strokeWidth: "1.6",
                   strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var chevronUp: [
        ["path", { d: "M6 15L12 9L18 15", strokeWidth: "1.6", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var chevronDown: [
        ["path", { d: "M6 9L12 15L18 9", strokeWidth: "1.6", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var cross: [
        ["path", { d: "M6 6L18 18M18 6L6 18", strokeWidth: "1.8", strokeLinecap: "round" }]
    ]
    readonly property var eyeOpen: [
        ["path", { d: "M2.5 12C4.5 7.5 8 5.5 12 5.5C16 5.5 19.5 7.5 21.5 12C19.5 16.5 16 18.5 12 18.5C8 18.5 4.5 16.5 2.5 12Z",
                   strokeWidth: "1.6", strokeLinejoin: "round" }],
        ["circle", { cx: "12", cy: "12", r: "3", strokeWidth: "1.6" }]
    ]
    readonly property var eyeClosed: [
        ["path", { d: "M3 10C5 14 8.5 16 12 16C15.5 16 19 14 21 10M6.5 14.5L5 17M12 16V19M17.5 14.5L19 17",
                   strokeWidth: "1.6", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var play: [
        ["circle", { cx: "12", cy: "12", r: "9.5", strokeWidth: "1.6" }],
        ["path", { d: "M10 8.5L15.5 12L10 15.5Z", strokeWidth: "1.6", strokeLinejoin: "round" }]
    ]
}
