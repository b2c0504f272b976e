import QtQuick
import Quintaro.Navigation
import Quintaro.Download

// A tab's body, loaded by file from the tab stack on the tab's first visit. The loader is its
// parent before the screen completes, so the screen is built at its capped width.
CappedColumn {
    maxWidth: parent ? parent.maxWidth : Infinity
    DownloadsScreen { anchors.fill: parent }
}
