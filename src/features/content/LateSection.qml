import QtQuick

// A section of the title page built in the background after the page first shows (the engine
// creates it between frames), after the section named by `after`. It takes no room, and no
// spacing in its column, until it has been built and shows.
Loader {
    id: root
    property Loader after: null
    // Whether the section takes part in the page once built (as its own visibility would say).
    property bool shows: true
    readonly property bool built: status === Loader.Ready || status === Loader.Error

    active: after === null || after.built
    asynchronous: true
    visible: status === Loader.Ready && shows
}
