import QtQuick
import Quintaro.Me.Header

// The top of the signed-in Me screen: the hero card, the counter strip and the tab track.
Column {
    id: root
    objectName: "meHeader"
    property var user
    property var stats
    property var deltas: ({})
    property int localWatched: 0
    property string tab
    signal tabPicked(string tab)

    spacing: 16
    MeHero { width: root.width; user: root.user; stats: root.stats }
    StatStrip { width: root.width; stats: root.stats; deltas: root.deltas; localWatched: root.localWatched }
    TabTrack { width: root.width; tab: root.tab; onPicked: (t) => root.tabPicked(t) }
}
