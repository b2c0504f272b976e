import QtQuick
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Content.Sections

// The page body while the detail loads, under one shimmer.
SkeletonShimmer {
    id: root
    property var titleHint: null
    // The page draws its title block on the hero stage: the body starts with the actions.
    property bool heroStage: false
    property bool wide: DesktopShell.wide

    width: parent ? parent.width : 0
    height: column.implicitHeight

    Column {
        id: column
        width: root.width
        LedeSkeleton { objectName: "ledeSkeleton"; visible: !root.heroStage; width: parent.width; titleHint: root.titleHint; wide: root.wide }
        ActionsSkeleton { objectName: "actionsSkeleton"; visible: root.heroStage; width: parent.width; wide: root.wide }
        CreditsSkeleton { width: parent.width; wide: root.wide }
        Item { width: 1; height: 40 }
        RatingsStripSkeleton {}
        Item { width: 1; height: 40 }
        SectionSkeleton { width: parent.width; ReviewsSkeleton { width: parent.width; count: 2 } }
        Item { width: 1; height: 64 }
        SimilarGrid { width: parent.width; least: 6 }
        Item { width: 1; height: 32 }
    }
}
