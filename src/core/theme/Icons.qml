pragma Singleton
import QtQml

// The icon data of the shared controls: [tag, attributes] elements in a 24-unit square, stroked
// in the icon colour, never filled. Other areas keep their own icons in the same form.
QtObject {
    readonly property var check: [
        ["path", { d: "M5 14L8.5 17.5L19 6.5", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var chevronRight: [
        ["path", { d: "M9.00005 6C9.00005 6 15 10.4189 15 12C15 13.5812 9 18 9 18", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var infoCircle: [
        ["circle", { cx: "12", cy: "12", r: "10", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M12 16V12", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M12 8C12.1381 8 12.25 8.11193 12.25 8.25C12.25 8.38807 12.1381 8.5 12 8.5C11.8619 8.5 11.75 8.38807 11.75 8.25C11.75 8.11193 11.8619 8 12 8Z",
                   strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var warningTriangle: [
        ["path", { d: "M10.2 4.1C11 2.7 13 2.7 13.8 4.1L21.6 18C22.4 19.4 21.4 21 19.8 21H4.2C2.6 21 1.6 19.4 2.4 18L10.2 4.1Z",
                   strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M12 9V13", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M12 16.5C12.1381 16.5 12.25 16.6119 12.25 16.75C12.25 16.8881 12.1381 17 12 17C11.8619 17 11.75 16.8881 11.75 16.75C11.75 16.6119 11.8619 16.5 12 16.5Z",
                   strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var downloadTray: [
        ["path", { d: "M3 17C3 19.2091 4.79086 21 7 21H17C19.2091 21 21 19.2091 21 17", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M16.9997 10.0002C16.9997 10.0002 13.3173 15.0002 11.9997 15.0002C10.6821 15.0002 6.99976 10.0002 6.99976 10.0002M11.9997 15.0002V3.00016",
                   strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var playCircle: [
        ["circle", { cx: "12", cy: "12", r: "10", strokeWidth: "1.5" }],
        ["path", { d: "M9.5 8.96V15.04C9.5 15.8 10.3 16.28 10.97 15.9L15.6 13C16.2 12.6 16.2 11.4 15.6 11L10.97 8.1C10.3 7.72 9.5 8.2 9.5 8.96Z",
                   strokeWidth: "1.5", strokeLinejoin: "round" }]
    ]
    readonly property var bookmark: [
        ["path", { d: "M4 6C4 3.79 5.79 2 8 2H16C18.21 2 20 3.79 20 6V20.2C20 21.6 18.5 22.4 17.4 21.6L13.2 18.6C12.5 18.1 11.5 18.1 10.8 18.6L6.6 21.6C5.5 22.4 4 21.6 4 20.2V6Z",
                   strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var bookmarkCheck: [
        ["path", { d: "M4 6C4 3.79 5.79 2 8 2H16C18.21 2 20 3.79 20 6V20.2C20 21.6 18.5 22.4 17.4 21.6L13.2 18.6C12.5 18.1 11.5 18.1 10.8 18.6L6.6 21.6C5.5 22.4 4 21.6 4 20.2V6Z",
                   strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M9 10L11 12L15 8", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var bookmarkAdd: [
        ["path", { d: "M12 2H8C5.79 2 4 3.79 4 6V20.2C4 21.6 5.5 22.4 6.6 21.6L10.8 18.6C11.5 18.1 12.5 18.1 13.2 18.6L17.4 21.6C18.5 22.4 20 21.6 20 20.2V13",
                   strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M17 10L17 2M13 6H21", strokeWidth: "1.5", strokeLinecap: "round" }]
    ]
    readonly property var eye: [
        ["path", { d: "M21.5 10.9C21.83 11.37 22 11.6 22 12C22 12.4 21.83 12.63 21.5 13.1C20.1 15.05 16.62 19 12 19C7.38 19 3.9 15.05 2.5 13.1C2.17 12.63 2 12.4 2 12C2 11.6 2.17 11.37 2.5 10.9C3.9 8.95 7.38 5 12 5C16.62 5 20.1 8.95 21.5 10.9Z",
                   strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M15 12C15 13.6569 13.6569 15 12 15C10.3431 15 9 13.6569 9 12C9 10.3431 10.3431 9 12 9C13.6569 9 15 10.3431 15 12Z",
                   strokeWidth: "1.5" }]
    ]
    readonly property var downloadLine: [
        ["path", { d: "M12 3V17.5M16.5 13C16.5 13 13.19 17.5 12 17.5C10.81 17.5 7.5 13 7.5 13", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M5.00006 21H19.0001", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var imageFrame: [
        ["path", { d: "M2.5 12C2.5 7.52 2.5 5.28 3.89 3.89C5.28 2.5 7.52 2.5 12 2.5C16.48 2.5 18.72 2.5 20.11 3.89C21.5 5.28 21.5 7.52 21.5 12C21.5 16.48 21.5 18.72 20.11 20.11C18.72 21.5 16.48 21.5 12 21.5C7.52 21.5 5.28 21.5 3.89 20.11C2.5 18.72 2.5 16.48 2.5 12Z",
                   strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M2.5 17.5L7.2 12.8C7.9 12.1 9.1 12.1 9.8 12.8L15.5 18.5M13 16L15.2 13.8C15.9 13.1 17.1 13.1 17.8 13.8L21.5 17.5",
                   strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M15.5 6.5C16.0523 6.5 16.5 6.94772 16.5 7.5C16.5 8.05228 16.0523 8.5 15.5 8.5C14.9477 8.5 14.5 8.05228 14.5 7.5C14.5 6.94772 14.9477 6.5 15.5 6.5Z",
                   strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var headset: [
        ["path", { d: "M7 12.5C7 11.67 6.33 11 5.5 11H4C2.9 11 2 11.9 2 13V15C2 16.1 2.9 17 4 17H5.5C6.33 17 7 16.33 7 15.5V12.5Z",
                   strokeWidth: "1.5" }],
        ["path", { d: "M17 12.5C17 11.67 17.67 11 18.5 11H20C21.1 11 22 11.9 22 13V15C22 16.1 21.1 17 20 17H18.5C17.67 17 17 16.33 17 15.5V12.5Z",
                   strokeWidth: "1.5" }],
        ["path", { d: "M5 9C5 5.68629 8.13401 3 12 3C15.866 3 19 5.68629 19 9", strokeWidth: "1.5",
                   strokeLinecap: "square", strokeLinejoin: "round" }],
        ["path", { d: "M19 17V17.8C19 19.5673 17.2091 21 15 21H13", strokeWidth: "1.5", strokeLinecap: "round",
                   strokeLinejoin: "round" }]
    ]

    // Filled glyphs (drawn with SolidIcon): the rounded rating star, play, pause and a check.
    readonly property var solidStar: [
        ["path", { d: "M12 3.1L14.41 9.28L21.04 9.66L15.9 13.87L17.58 20.29L12 16.7L6.42 20.29L8.1 13.87L2.96 9.66L9.59 9.28Z",
                   fill: "currentColor", strokeWidth: "1.6", strokeLinejoin: "round" }]
    ]
    readonly property var solidPlay: [
        ["path", { d: "M8 5.6V18.4C8 19.2 8.9 19.7 9.6 19.2L19.2 12.8C19.8 12.4 19.8 11.6 19.2 11.2L9.6 4.8C8.9 4.3 8 4.8 8 5.6Z",
                   fill: "currentColor", strokeWidth: "1", strokeLinejoin: "round" }]
    ]
    readonly property var solidPause: [
        ["rect", { x: "6", y: "5", width: "4", height: "14", rx: "1", fill: "currentColor" }],
        ["rect", { x: "14", y: "5", width: "4", height: "14", rx: "1", fill: "currentColor" }]
    ]
    readonly property var solidCheck: [
        ["path", { d: "M4.5 12.5L9.5 17.5L19.5 6.5", strokeWidth: "2.6", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]

    // The content-type glyphs: the search categories and the home type filter share them.
    readonly property var typeAll: [
        ["rect", { x: "3", y: "3", width: "7.5", height: "7.5", rx: "2", strokeWidth: "1.6" }],
        ["rect", { x: "13.5", y: "3", width: "7.5", height: "7.5", rx: "2", strokeWidth: "1.6" }],
        ["rect", { x: "3", y: "13.5", width: "7.5", height: "7.5", rx: "2", strokeWidth: "1.6" }],
        ["rect", { x: "13.5", y: "13.5", width: "7.5", height: "7.5", rx: "2", strokeWidth: "1.6" }]
    ]
    readonly property var typeMovie: [
        ["rect", { x: "3", y: "3", width: "18", height: "18", rx: "4", strokeWidth: "1.6" }],
        ["path", { d: "M7.5 3V21M16.5 3V21M7.5 12H16.5M3 7.5H7.5M3 16.5H7.5M16.5 7.5H21M16.5 16.5H21",
                   strokeWidth: "1.6", strokeLinecap: "round" }]
    ]
    readonly property var typeSeries: [
        ["rect", { x: "2.5", y: "7", width: "19", height: "14", rx: "3.5", strokeWidth: "1.6" }],
        ["path", { d: "M8 2.5L12 7L16 2.5", strokeWidth: "1.6", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var typeAnime: [
        ["circle", { cx: "12", cy: "12", r: "9.5", strokeWidth: "1.6" }],
        ["path", { d: "M8.5 9.5V10.5M15.5 9.5V10.5", strokeWidth: "2", strokeLinecap: "round" }],
        ["path", { d: "M8 15C9 14 10 16 11 15C12 14 13 16 14 15C15 14 15.5 15.5 16 15", strokeWidth: "1.6",
                   strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var typeAsian: [
        ["circle", { cx: "12", cy: "12", r: "9.5", strokeWidth: "1.6" }],
        ["path", { d: "M12 2.5C9 5.5 9 18.5 12 21.5M12 2.5C15 5.5 15 18.5 12 21.5M3 9C8 10.5 16 10.5 21 9M3 15C8 13.5 16 13.5 21 15",
                   strokeWidth: "1.6", strokeLinecap: "round" }]
    ]
}
