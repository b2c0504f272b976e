import QtQuick
import Quintaro.Widgets
import Quintaro.Content.Sections

// The reviews section's placeholder, under its own shimmer.
SkeletonShimmer {
    id: root
    width: parent ? parent.width : 0
    height: section.implicitHeight
    SectionSkeleton { id: section; width: root.width; ReviewsSkeleton { width: root.width; count: 2 } }
}
