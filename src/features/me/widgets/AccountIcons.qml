pragma Singleton
import QtQml

// The stroke icons of the account cards and the sessions card, in the icon data form of the
// app's icon set.
QtObject {
    readonly property var envelope: [
        ["rect", { x: "2", y: "4", width: "20", height: "16", rx: "3.5", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M2.5 6.5L10.6 12.1C11.45 12.7 12.55 12.7 13.4 12.1L21.5 6.5", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var calendar: [
        ["rect", { x: "3", y: "5", width: "18", height: "16", rx: "3", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M3 10H21M8 3V7M16 3V7", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M8 14H8.01M12 14H12.01M16 14H16.01M8 17.5H8.01M12 17.5H12.01", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var padlock: [
        ["rect", { x: "4", y: "10", width: "16", height: "12", rx: "3", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M12 15V17", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M7.5 10V7.5C7.5 5.01472 9.51472 3 12 3C14.4853 3 16.5 5.01472 16.5 7.5V10", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    // A rosette with a check mark.
    readonly property var badgeCheck: [
        ["path", { d: "M12 2.5L14.4 4.2L17.3 4L18.3 6.8L20.9 8.2L20.3 11.1L21.5 13.8L19.5 15.9L19.2 18.8L16.3 19.4L14.4 21.6L12 20.2L9.6 21.6L7.7 19.4L4.8 18.8L4.5 15.9L2.5 13.8L3.7 11.1L3.1 8.2L5.7 6.8L6.7 4L9.6 4.2Z",
                   strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M8.5 12.2L10.8 14.5L15.5 9.5", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var phone: [
        ["rect", { x: "6", y: "2", width: "12", height: "20", rx: "3", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M11 18.5H13", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    // A computer screen with a phone beside it.
    readonly property var screenAndPhone: [
        ["path", { d: "M15 15H4C2.9 15 2 14.1 2 13V5C2 3.9 2.9 3 4 3H17C18.1 3 19 3.9 19 5V8", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M8 21H13M10.5 15V21", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }],
        ["rect", { x: "15.5", y: "10", width: "6.5", height: "11", rx: "1.8", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M18.5 18.5H19", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    // A door with an arrow pointing out.
    readonly property var logOut: [
        ["path", { d: "M14 4H6C4.9 4 4 4.9 4 6V18C4 19.1 4.9 20 6 20H14", strokeWidth: "1.5",
                   strokeLinecap: "round", strokeLinejoin: "round" }],
        ["path", { d: "M10 12H21M17.5 8.5L21 12L17.5 15.5", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var close: [
        ["path", { d: "M18 6L6 18M6 6L18 18", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
}
