import QtQuick
import Quintaro.Player

// The player screen's way into the panel frame: open(component, maxWidth) shows a PlayerPanel
// as a route over the window, openTracks(component, controller) the tracks panel, whose track
// the screen then applies. close(result) ends the panel in force with that result, or without
// one when none is given; closed(result) follows either way (null for a dismissal).
Item {
    id: host
    property real maxWidth: 440
    property QtObject current: null
    readonly property bool shown: current !== null && !current.closing
    readonly property Item panel: current ? current.panel : null
    signal closed(var result)

    function adopt(opened) {
        if (!opened)
            return
        host.current = opened
        opened.closed.connect(function(result) {
            if (host.current === opened)
                host.current = null
            host.closed(result === undefined ? null : result)
        })
    }
    function open(component, width) {
        if (host.current)
            host.current.dismiss()
        host.maxWidth = width || 440
        adopt(PlayerPanels.open(host, component, host.maxWidth))
    }
    function openTracks(component, controller) {
        if (host.current)
            host.current.dismiss()
        host.maxWidth = 264
        adopt(PlayerPanels.openTracks(host, component, controller))
    }
    function close(result) {
        if (!host.current)
            return
        if (result === undefined)
            host.current.dismiss()
        else
            host.current.finish(result)
    }
    // A panel never outlives its screen.
    Component.onDestruction: if (host.current) host.current.dismiss()
}
