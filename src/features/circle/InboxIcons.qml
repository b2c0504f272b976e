pragma Singleton
import QtQml

// The inbox's and the activity feed's own glyphs, as icon paths.
QtObject {
    readonly property var search: [
        ["path", { d: "M17.5 17.5L22 22", strokeWidth: "1.8", strokeLinecap: "round" }],
        ["path", { d: "M20 11C20 6.02944 15.9706 2 11 2C6.02944 2 2 6.02944 2 11C2 15.9706 6.02944 20 11 20C15.9706 20 20 15.9706 20 11Z", strokeWidth: "1.8" }]
    ]
    readonly property var plus: [
        ["path", { d: "M12 4V20M20 12H4", strokeWidth: "1.8", strokeLinecap: "round" }]
    ]
    readonly property var play: [
        ["path", { d: "M7 5.5V18.5C7 19.3 7.9 19.8 8.6 19.3L18.3 12.8C18.9 12.4 18.9 11.6 18.3 11.2L8.6 4.7C7.9 4.2 7 4.7 7 5.5Z", strokeWidth: "1.8", strokeLinejoin: "round" }]
    ]
    readonly property var star: [
        ["path", { d: "M12 3L14.6 8.6L20.6 9.3L16.2 13.5L17.4 19.5L12 16.5L6.6 19.5L7.8 13.5L3.4 9.3L9.4 8.6L12 3Z", strokeWidth: "1.8", strokeLinejoin: "round" }]
    ]
    readonly property var speech: [
        ["path", { d: "M4 5H20V16H10L6 20V16H4V5Z", strokeWidth: "1.8", strokeLinejoin: "round" }],
        ["path", { d: "M8 9H16M8 12.5H13", strokeWidth: "1.8", strokeLinecap: "round" }]
    ]
    readonly property var personPlus: [
        ["path", { d: "M10 11C12.2 11 14 9.2 14 7C14 4.8 12.2 3 10 3C7.8 3 6 4.8 6 7C6 9.2 7.8 11 10 11Z", strokeWidth: "1.8" }],
        ["path", { d: "M3 20C3 16.7 6.1 14 10 14C11.5 14 12.9 14.4 14 15.1M18 14V20M15 17H21", strokeWidth: "1.8", strokeLinecap: "round" }]
    ]
    readonly property var people: [
        ["path", { d: "M9 11C11 11 12.5 9.4 12.5 7.5C12.5 5.6 11 4 9 4C7 4 5.5 5.6 5.5 7.5C5.5 9.4 7 11 9 11Z", strokeWidth: "1.8" }],
        ["path", { d: "M2.5 20C2.5 16.7 5.4 14 9 14C12.6 14 15.5 16.7 15.5 20", strokeWidth: "1.8", strokeLinecap: "round" }],
        ["path", { d: "M15.5 4.3C17.2 4.7 18.5 6.2 18.5 8C18.5 9.8 17.2 11.3 15.5 11.7M18 14.4C20.1 15.2 21.5 17.4 21.5 20", strokeWidth: "1.8", strokeLinecap: "round" }]
    ]
    readonly property var chevronUp: [
        ["path", { d: "M6 15L12 9L18 15", strokeWidth: "2", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var chevronDown: [
        ["path", { d: "M6 9L12 15L18 9", strokeWidth: "2", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]
    readonly property var sparkles: [
        ["path", { d: "M9 3L10.5 8.5L16 10L10.5 11.5L9 17L7.5 11.5L2 10L7.5 8.5L9 3Z", strokeWidth: "1.6", strokeLinejoin: "round" }],
        ["path", { d: "M18 13L18.8 15.2L21 16L18.8 16.8L18 19L17.2 16.8L15 16L17.2 15.2L18 13Z", strokeWidth: "1.4", strokeLinejoin: "round" }]
    ]
    readonly property var check: [
        ["path", { d: "M5 12.5L10 17L19 7", strokeWidth: "2", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]

    // The mark of a feed verb: its glyph and whether it is drawn in the brand colour.
    function verbMark(verb) {
        switch (verb) {
        case "watched": return { glyph: play, accent: false }
        case "rated": return { glyph: star, accent: false }
        case "reviewed": return { glyph: speech, accent: false }
        case "followed_you": return { glyph: personPlus, accent: true }
        case "circle_joined": return { glyph: people, accent: true }
        case "upvotes": return { glyph: chevronUp, accent: true }
        default: return { glyph: sparkles, accent: false }
        }
    }
}
