import QtQuick
import Quintaro.Search

// The result rows, scrolled by the panel: only the rows in sight (and a few beyond) are made, so
// a twenty-row answer draws as soon as its first rows exist. The keyboard still walks every row
// in the answer's order: Tab leaving a row brings in the next one (made on the spot if it lies
// out of sight) and the row holding the focus is scrolled into view. The list's children are the
// rows in the order they were made, so the default focus chain is not relied on across rows.
ListView {
    id: list
    required property SearchController controller

    objectName: "searchResultList"
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    // Arrow keys stay with whatever held them before: the rows are walked with Tab.
    keyNavigationEnabled: false
    currentIndex: -1
    model: controller.face === "results" ? controller.results : null

    // The row that holds `item`, or null.
    function rowOf(item) {
        for (let it = item; it; it = it.parent) {
            if (it.parent === list.contentItem)
                return it.objectName.startsWith("searchResult_") ? it : null
        }
        return null
    }
    function inside(item, row) {
        for (let it = item; it; it = it.parent) {
            if (it === row)
                return true
        }
        return false
    }
    // The row's last control Tab reaches (a button of the opened row, or its chevron).
    function lastStop(row) {
        let last = row.firstStop
        for (let next = last.nextItemInFocusChain(true); next && next !== row.firstStop && list.inside(next, row);
             next = next.nextItemInFocusChain(true))
            last = next
        return last
    }
    // Tab or Shift+Tab from a row's control: true when it was taken here. Within the row the focus
    // chain has it; leaving the row it goes to the neighbouring row of the answer, which the chain
    // (the rows made, in the order they were made) may not hold yet.
    function step(row, forward) {
        const from = Window.activeFocusItem
        if (!from)
            return false
        const next = from.nextItemInFocusChain(forward)
        if (next && next !== from && list.inside(next, row))
            return false
        const target = row.index + (forward ? 1 : -1)
        if (target < 0 || target >= list.count) {
            // Out of the list: past every row the chain holds (made in any order).
            let out = next
            for (let guard = 0; out && out !== from && list.inside(out, list) && guard < 500; ++guard)
                out = out.nextItemInFocusChain(forward)
            if (!out || out === from || list.inside(out, list))
                return false
            out.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
            return true
        }
        list.positionViewAtIndex(target, ListView.Contain)
        const other = list.itemAtIndex(target)
        if (!other)
            return false
        const stop = forward ? other.firstStop : list.lastStop(other)
        stop.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        return true
    }

    // Tab into the list from the field: the answer's first row, whatever rows were made last.
    function enter() {
        if (list.count === 0)
            return false
        list.positionViewAtBeginning()
        const first = list.itemAtIndex(0)
        if (!first)
            return false
        first.firstStop.forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    Connections {
        target: list.Window.window
        function onActiveFocusItemChanged() {
            const row = list.rowOf(list.Window.activeFocusItem)
            if (row)
                list.positionViewAtIndex(row.index, ListView.Contain)
        }
    }

    delegate: SearchResultRow {
        id: row
        width: ListView.view.width
        expanded: index === list.controller.expandedIndex
        onToggled: list.controller.toggle(index)
        onOpened: list.controller.openResult(index)
        onStreamRequested: list.controller.stream(index)
        onDownloadRequested: list.controller.download(index)
        step: list.step
    }
}
