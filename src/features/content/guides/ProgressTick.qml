import QtQuick
import Quintaro.Content.Guides
import Quintaro.Theme

// A 34 x 3 pill filled from the left to the progress.
Rectangle {
    id: root
    property real progress: 0
    objectName: "progressTick"
    width: 34
    height: 3
    radius: 1.5
    color: AppColors.border
    Rectangle {
        objectName: "progressTickFill"
        width: GuideGeometry.progressBarWidth(root.progress, root.width)
        height: root.height
        radius: root.radius
        color: AppColors.accent
    }
}
