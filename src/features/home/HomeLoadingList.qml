import QtQuick
import Quintaro.Widgets
import Quintaro.Home

// What the page shows while its first answer loads.
Column {
    objectName: "homeLoading"
    spacing: 30
    width: parent ? parent.width : 0

    Column {
        width: parent.width
        RailHeading { width: parent.width; title: "Trending" }
        Item { width: 1; height: 14 }
        TrendingSkeletonRail {}
    }
    PosterRailSkeleton { title: "Latest"; extraLine: true }
    // The rest lies below the first screen: it is made over the frames after the first one, so
    // that frame waits only for what it shows. Each slot takes its rail's height when it arrives,
    // and nothing above it moves.
    component Later: Loader {
        width: parent.width
        asynchronous: true
    }
    Later {
        sourceComponent: PosterRailSkeleton { title: "Your Next Watch" }
    }
    Later {
        sourceComponent: PosterRailSkeleton { title: "Top Rated" }
    }
    Later {
        sourceComponent: PosterRailSkeleton { title: "Best of" }
    }
    Later {
        sourceComponent: Column {
            RailHeading { width: parent.width; title: "Featured Franchises" }
            Item { width: 1; height: 14 }
            SkeletonShimmer {
                objectName: "franchisesSkeleton"
                width: parent.width
                height: 132
                Item {
                    width: parent.width
                    height: 132
                    clip: true
                    Row {
                        x: 16
                        spacing: 14
                        Repeater {
                            model: 2
                            Skeleton { width: 320; height: 132; radius: 18.4 }
                        }
                    }
                }
            }
        }
    }
    Later {
        sourceComponent: PosterRailSkeleton {}
    }
    Later {
        sourceComponent: PosterRailSkeleton {}
    }
}
