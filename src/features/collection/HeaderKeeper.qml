import QtQuick

// A list or grid grows its header upwards, above the edge: a header that gets taller while the
// view is at its start (a late update banner, a filter toolbar opening its chips) would push its
// top out of sight. This keeps such a view at its start; a view scrolled past that point keeps
// what it shows.
Item {
    id: keeper
    // A ListView or GridView with a header.
    property Flickable view: null
    readonly property Item header: view ? view.headerItem : null
    property real knownHeight: -1

    visible: false

    // Where this put the view last; a view moved since (a jump to a section) is left alone.
    property real placedAt: NaN

    function toStart() {
        if (!header || view.moving)
            return
        view.contentY = header.y
        placedAt = view.contentY
    }
    function settle() {
        if (header && !view.moving && view.contentY === placedAt)
            view.contentY = header.y
    }
    function follow() {
        const height = header.height
        const grown = knownHeight < 0 ? 0 : height - knownHeight
        knownHeight = height
        // Where the header's top was before: the view was at its start when it showed that top.
        if (grown === 0 || view.contentY > header.y + grown + 0.5)
            return
        toStart()
        // Once the view has laid itself out anew as well, unless it was moved meanwhile.
        Qt.callLater(keeper.settle)
    }

    onHeaderChanged: knownHeight = header ? header.height : -1
    Connections {
        target: keeper.header
        function onHeightChanged() { keeper.follow() }
    }
}
