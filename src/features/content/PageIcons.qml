pragma Singleton
import QtQml

// The icons of the detail page and its reviews, in the icon set's form (24-unit square, stroked).
QtObject {
    readonly property var chevronLeft: [
        ["path", { d: "M15 6C15 6 9 10.42 9 12C9 13.58 15 18 15 18", strokeWidth: "1.8", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var house: [
        ["path", { d: "M3 10.5L12 3L21 10.5V19C21 20.1 20.1 21 19 21H15V15H9V21H5C3.9 21 3 20.1 3 19V10.5Z",
                   strokeWidth: "1.6", strokeLinejoin: "round" }]
    ]
    readonly property var magnifier: [
        ["path", { d: "M11 18C14.87 18 18 14.87 18 11C18 7.13 14.87 4 11 4C7.13 4 4 7.13 4 11C4 14.87 7.13 18 11 18Z", strokeWidth: "1.7" }],
        ["path", { d: "M16.5 16.5L20 20", strokeWidth: "1.7", strokeLinecap: "round" }]
    ]
    readonly property var star: [
        ["path", { d: "M12 2.5L14.9 8.6L21.5 9.4L16.6 14L17.9 20.6L12 18.9L6.1 21.2L7.4 14.6L2.5 9.9L9.1 9.1Z",
                   strokeWidth: "1.5", strokeLinejoin: "round" }]
    ]
    readonly property var arrowUp: [
        ["path", { d: "M12 19V5M6 11L12 5L18 11", strokeWidth: "1.7", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var arrowDown: [
        ["path", { d: "M12 5V19M6 13L12 19L18 13", strokeWidth: "1.7", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var eye: [
        ["path", { d: "M2.5 12C4.5 7.5 8 5 12 5C16 5 19.5 7.5 21.5 12C19.5 16.5 16 19 12 19C8 19 4.5 16.5 2.5 12Z", strokeWidth: "1.5" }],
        ["path", { d: "M12 15C13.66 15 15 13.66 15 12C15 10.34 13.66 9 12 9C10.34 9 9 10.34 9 12C9 13.66 10.34 15 12 15Z", strokeWidth: "1.5" }]
    ]
    readonly property var eyeClosed: [
        ["path", { d: "M3 9C5 13 8.2 15 12 15C15.8 15 19 13 21 9", strokeWidth: "1.5", strokeLinecap: "round" }],
        ["path", { d: "M12 15V18.5M7 13.8L5 16.5M17 13.8L19 16.5", strokeWidth: "1.5", strokeLinecap: "round" }]
    ]
    readonly property var bubble: [
        ["path", { d: "M4 5.5C4 4.67 4.67 4 5.5 4H18.5C19.33 4 20 4.67 20 5.5V15.5C20 16.33 19.33 17 18.5 17H10L6 20.5V17H5.5C4.67 17 4 16.33 4 15.5V5.5Z",
                   strokeWidth: "1.5", strokeLinejoin: "round" }]
    ]
    readonly property var paperPlane: [
        ["path", { d: "M21 3L10.5 13.5M21 3L14.5 21L10.5 13.5M21 3L3 9.5L10.5 13.5", strokeWidth: "1.6", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var dots: [
        ["path", { d: "M5 12H5.01M12 12H12.01M19 12H19.01", strokeWidth: "2.6", strokeLinecap: "round" }]
    ]
}
