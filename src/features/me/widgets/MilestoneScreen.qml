import QtQuick
import Quintaro.Collection
import Quintaro.Me.Widgets

// A milestone's titles: the collection page with its filters, watch status bar, list view with
// row numbers, headed by the milestone's ring. Titles cannot be removed from a milestone.
CollectionScreen {
    id: root
    objectName: "MilestoneScreen"
    // key, title, subtitle (null for none), total, watched, pct.
    property var milestone: ({})
    readonly property Component milestoneHeader: Component { MilestoneHeader { milestone: root.milestone } }

    title: milestone.title || ""
    filters: true
    watchStatusBar: true
    layout: "standard"
    countLabel: false
    listToggle: true
    rowNumbers: true
    fetch: ({ kind: "milestone", key: milestone.key || "" })
}
