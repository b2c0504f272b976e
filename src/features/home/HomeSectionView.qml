import QtQuick
import Quintaro.Home

// One row of the home page: its gaps and the view of its section's kind.
Column {
    id: root
    required property HomeSection section
    required property HomeController controller
    objectName: "homeSection_" + section.key

    Item { width: 1; height: root.section.gapBefore; visible: height > 0 }
    Loader {
        id: body
        width: root.width
        sourceComponent: {
            switch (root.section.kind) {
            case "trending": return trending
            case "typeSliced": return typeSliced
            case "bucket": return bucket
            case "tailRail": return tailRail
            case "franchises": return null
            case "continue": return continueRail
            case "nextWatch": return nextWatch
            default: return note
            }
        }
        // Named by file: the franchise cards' blur module and its shader tools load when the row
        // is first made, far down the page, not with the home page's types before the first frame.
        // A row keeps its section and controller for its whole life.
        Component.onCompleted: {
            if (root.section.kind === "franchises")
                setSource(Qt.resolvedUrl("FranchisesSectionView.qml"),
                          { section: root.section, controller: root.controller })
        }
    }
    Item { width: 1; height: root.section.gapAfter; visible: height > 0 }

    Component { id: trending; TrendingSectionView { section: root.section; controller: root.controller } }
    Component { id: typeSliced; TypeSlicedSectionView { section: root.section } }
    Component { id: bucket; BucketSectionView { section: root.section } }
    Component { id: tailRail; TailRailSectionView { section: root.section } }
    Component { id: continueRail; ContinueSectionView { section: root.section } }
    Component { id: nextWatch; NextWatchSectionView { section: root.section; controller: root.controller } }
    Component { id: note; RailNote { text: root.section.title } }
}
