import QtQuick
import Quintaro.Widgets

// The hero picture's placeholder: one square-cornered block filling the hero area.
SkeletonShimmer {
    Skeleton { width: parent.width; height: parent.height }
}
