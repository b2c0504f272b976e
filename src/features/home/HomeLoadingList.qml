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
        SkeletonRail { width: parent.width; count: 3 }
    }
    PosterRailSkeleton { title: "Latest"; extraLine: true }
    PosterRailSkeleton { title: "Your Next Watch" }
    PosterRailSkeleton { title: "Top Rated" }
    PosterRailSkeleton { title: "Best of" }
    PosterRailSkeleton { title: "Featured Franchises" }
    PosterRailSkeleton {}
    PosterRailSkeleton {}
}
