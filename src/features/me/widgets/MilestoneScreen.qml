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

    title: milestone.title || ""
    showFilters: true
    showWatchStatus: true
    layout: "standard"
    showCount: false
    allowListView: true
    numbered: true
    header: Component { MilestoneHeader { milestone: root.milestone } }
    fetch: ({ kind: "milestone", key: milestone.key || "", source: source })

    MilestoneSource {
        id: source
        key: root.milestone.key || ""
    }
}
