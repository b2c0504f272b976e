pragma Singleton
import QtQml

// The stroke icons of the sign-in page, in the icon data form of the app's icon set.
QtObject {
    readonly property var chevronLeft: [
        ["path", { d: "M15 6C15 6 9.00001 10.4189 9 12C8.99999 13.5812 15 18 15 18", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var envelope: [
        ["rect", { x: "2", y: "4", width: "20", height: "16", rx: "3.5", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M2.5 6.5L10.6 12.1C11.45 12.7 12.55 12.7 13.4 12.1L21.5 6.5", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var padlock: [
        ["rect", { x: "4", y: "10", width: "16", height: "12", rx: "3", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M8.5 16H8.51M12 16H12.01M15.5 16H15.51", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M7.5 10V7.5C7.5 5.01472 9.51472 3 12 3C14.4853 3 16.5 5.01472 16.5 7.5V10", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var eyeOpen: [
        ["path", { d: "M21.5 10.9C21.83 11.37 22 11.6 22 12C22 12.4 21.83 12.63 21.5 13.1C20.1 15.05 16.62 19 12 19C7.38 19 3.9 15.05 2.5 13.1C2.17 12.63 2 12.4 2 12C2 11.6 2.17 11.37 2.5 10.9C3.9 8.95 7.38 5 12 5C16.62 5 20.1 8.95 21.5 10.9Z",
                   strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["circle", { cx: "12", cy: "12", r: "3", strokeWidth: "1.5" }]
    ]
    readonly property var eyeClosed: [
        ["path", { d: "M2 9.5C2 9.5 5.5 15 12 15C18.5 15 22 9.5 22 9.5", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M4.6 12.6L2.8 14.9M9.4 14.7L8.7 17.5M14.6 14.7L15.3 17.5M19.4 12.6L21.2 14.9", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
}
