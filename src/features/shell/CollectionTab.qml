import QtQuick
import Quintaro.Navigation
import Quintaro.Collection

// A tab's body, loaded by file from the tab stack on the tab's first visit. The loader is its
// parent before the screen completes, so the screen is built at its capped width.
CappedColumn {
    maxWidth: parent ? parent.maxWidth : Infinity
    ListsScreen { anchors.fill: parent; pushed: false }
}
