pragma Singleton
import QtQml

// The Downloads screen's own stroke icons, in the icon set's form (24-unit square, stroked).
QtObject {
    readonly property var moreVertical: [
        ["path", { d: "M12 5.5V5.51M12 12V12.01M12 18.5V18.51", strokeWidth: "2.6", strokeLinecap: "round" }]
    ]
    readonly property var trash: [
        ["path", { d: "M19.5 5.5L18.88 15.5C18.72 18.06 18.64 19.33 18.01 20.25C17.7 20.7 17.29 21.08 16.83 21.37C15.87 21.95 14.6 21.95 12.04 21.95C9.47 21.95 8.19 21.95 7.23 21.37C6.76 21.08 6.35 20.7 6.04 20.24C5.41 19.32 5.33 18.04 5.18 15.47L4.5 5.5",
                   strokeWidth: "1.5", strokeLinecap: "round" }],
        ["path", { d: "M3 5.5H21M16.06 5.5L15.38 4.09C14.92 3.15 14.7 2.68 14.3 2.39C14.21 2.32 14.12 2.27 14.02 2.22C13.58 2 13.06 2 12.01 2C10.94 2 10.4 2 9.96 2.24C9.86 2.29 9.77 2.35 9.68 2.42C9.28 2.72 9.06 3.21 8.61 4.18L8.05 5.5",
                   strokeWidth: "1.5", strokeLinecap: "round" }],
        ["path", { d: "M9.5 16.5V10.5M14.5 16.5V10.5", strokeWidth: "1.5", strokeLinecap: "round" }]
    ]
    readonly property var cross: [
        ["path", { d: "M18 6L6 18M6 6L18 18", strokeWidth: "1.6", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var play: [
        ["path", { d: "M18.89 12.85C18.54 14.19 16.87 15.14 13.53 17.03C10.3 18.86 8.69 19.78 7.38 19.41C6.84 19.26 6.35 18.97 5.95 18.57C5 17.6 5 15.74 5 12C5 8.26 5 6.4 5.95 5.43C6.35 5.03 6.84 4.74 7.38 4.59C8.69 4.22 10.3 5.14 13.53 6.97C16.87 8.86 18.54 9.81 18.89 11.15C19.04 11.71 19.04 12.29 18.89 12.85Z",
                   strokeWidth: "1.5", strokeLinejoin: "round" }]
    ]
    readonly property var pause: [
        ["path", { d: "M4 7C4 5.59 4 4.88 4.44 4.44C4.88 4 5.59 4 7 4C8.41 4 9.12 4 9.56 4.44C10 4.88 10 5.59 10 7V17C10 18.41 10 19.12 9.56 19.56C9.12 20 8.41 20 7 20C5.59 20 4.88 20 4.44 19.56C4 19.12 4 18.41 4 17V7Z",
                   strokeWidth: "1.5" }],
        ["path", { d: "M14 7C14 5.59 14 4.88 14.44 4.44C14.88 4 15.59 4 17 4C18.41 4 19.12 4 19.56 4.44C20 4.88 20 5.59 20 7V17C20 18.41 20 19.12 19.56 19.56C19.12 20 18.41 20 17 20C15.59 20 14.88 20 14.44 19.56C14 19.12 14 18.41 14 17V7Z",
                   strokeWidth: "1.5" }]
    ]
    readonly property var folderArrow: [
        ["path", { d: "M7 7H16.75C18.86 7 19.91 7 20.67 7.51C21 7.73 21.28 8 21.49 8.33C22 9.09 22 10.14 22 12.25C22 15.77 22 17.52 21.15 18.79C20.79 19.33 20.33 19.79 19.79 20.15C18.52 21 16.77 21 13.25 21H12C7.29 21 4.93 21 3.46 19.54C2 18.07 2 15.71 2 11V7.94C2 6.13 2 5.22 2.38 4.54C2.65 4.05 3.05 3.65 3.54 3.38C4.22 3 5.13 3 6.94 3C8.1 3 8.68 3 9.19 3.19C10.35 3.62 10.83 4.67 11.35 5.72L12 7",
                   strokeWidth: "1.5", strokeLinecap: "round" }],
        ["path", { d: "M11 14H15M15 14C15 13.3 13.6 12 13.6 12M15 14C15 14.7 13.6 16 13.6 16", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var chevronDown: [
        ["path", { d: "M18 9.00005C18 9.00005 13.5811 15 12 15C10.4188 15 6 9 6 9", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var document: [
        ["path", { d: "M3.5 10C3.5 6.23 3.5 4.34 4.67 3.17C5.84 2 7.73 2 11.5 2H12.5C16.27 2 18.16 2 19.33 3.17C20.5 4.34 20.5 6.23 20.5 10V14C20.5 17.77 20.5 19.66 19.33 20.83C18.16 22 16.27 22 12.5 22H11.5C7.73 22 5.84 22 4.67 20.83C3.5 19.66 3.5 17.77 3.5 14V10Z",
                   strokeWidth: "1.5" }],
        ["path", { d: "M8 12H16M8 7H16M8 17H12", strokeWidth: "1.5", strokeLinecap: "round" }]
    ]
}
