pragma Singleton
import QtQml

// The icons of the Premium page, in the icon set's form (24-unit square, stroked).
QtObject {
    readonly property var arrowBack: [
        ["path", { d: "M19 12H5M11 6L5 12L11 18", strokeWidth: "1.8", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var play: [
        ["path", { d: "M7 5.5V18.5L18 12Z", strokeWidth: "1.6", strokeLinejoin: "round" }]
    ]
    readonly property var download: [
        ["path", { d: "M12 4V15M7 10.5L12 15.5L17 10.5M5 20H19", strokeWidth: "1.7", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var checkCircle: [
        ["circle", { cx: "12", cy: "12", r: "9", strokeWidth: "1.6" }],
        ["path", { d: "M8 12.5L10.8 15L16 9.5", strokeWidth: "1.7", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var bolt: [
        ["path", { d: "M13 3L5 13.5H11.5L10.5 21L19 10H12.5Z", strokeWidth: "1.6", strokeLinejoin: "round" }]
    ]
    readonly property var link: [
        ["path", { d: "M14 5H19V10M19 5L11 13M17 14V18C17 18.55 16.55 19 16 19H6C5.45 19 5 18.55 5 18V8C5 7.45 5.45 7 6 7H10",
                   strokeWidth: "1.7", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
}
