import QtQuick
import Quintaro.Player

// The player screen's way into the panel frame: open(component, maxWidth) shows a PlayerPanel
// as a route over the window, openTracks(component, controller) the tracks panel, whose track
// the screen then applies. close(result) ends the panel in force with that result, or without
// one when none is given; closed(result) follows either way (null for a dismissal).
Item {
    id: host
    property real maxWidth: 440
    property QtObject layer: null
    readonly property bool shown: layer !== null && !layer.closing
    readonly property Item panel: layer ? layer.panel : null
    signal closed(var result)

    function adopt(opened) {
        if (!opened)
            return
        host.layer = opened
        opened.closed.connect(function(result) {
            if (host.layer === opened)
                host.layer = null
            host.closed(result === undefined ? null : result)
        })
    }
    function open(component, width) {
        if (host.layer)
            host.layer.dismiss()
        host.maxWidth = width || 440
        adopt(PlayerPanels.open(host, component, host.maxWidth))
    }
    function openTracks(component, controller) {
        if (host.layer)
            host.layer.dismiss()
        host.maxWidth = 264
        adopt(PlayerPanels.openTracks(host, component, controller))
    }
    function close(result) {
        if (!host.layer)
            return
        if (result === undefined)
            host.layer.dismiss()
        else
            host.layer.finish(result)
    }
    // A panel never outlives its screen.
    Component.onDestruction: if (host.layer) host.layer.dismiss()
}
