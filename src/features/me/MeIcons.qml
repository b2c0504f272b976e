pragma Singleton
import QtQuick

// The Me tab's own stroke glyphs (24-unit boxes, drawn by AppIcon).
QtObject {
    readonly property var membership: [
        ["path", { d: "M4 17L3 7.5L8.5 11L12 5L15.5 11L21 7.5L20 17Z", strokeWidth: "1.6", strokeLinejoin: "round" }],
        ["path", { d: "M4.5 20H19.5", strokeWidth: "1.6", strokeLinecap: "round" }]
    ]
    readonly property var person: [
        ["circle", { cx: "12", cy: "8", r: "4", strokeWidth: "1.6" }],
        ["path", { d: "M4.5 20.5C4.5 16.6 7.9 14 12 14C16.1 14 19.5 16.6 19.5 20.5", strokeWidth: "1.6", strokeLinecap: "round" }]
    ]
}
