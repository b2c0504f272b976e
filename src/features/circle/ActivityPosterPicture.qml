import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The picture of a feed poster without any action: cropped to cover, over the placeholder colour
// (shown while it loads and when it fails), its edge bright where posters overlap. Stacks and
// expansion lines draw many of these, so it is no button.
Rectangle {
    id: root
    property string url
    property bool brightEdge: false
    width: 38
    height: 56
    radius: 5
    color: AppColors.placeholder
    border.width: brightEdge ? 1.5 : 1
    border.color: brightEdge ? AppColors.bg : AppColors.border

    RoundedImage {
        anchors.fill: parent
        anchors.margins: root.border.width
        radius: 4
        url: root.url
        bucketWidth: 320
    }
}
