import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// One poster thumbnail, cropped to cover, over the placeholder colour (shown while it loads and
// when it fails). Its edge is bright where posters overlap. With an action it is a button.
Tactile {
    id: root
    property string url
    property bool brightEdge: false
    property bool hasAction: false
    signal activated()
    width: 38
    height: 56
    enabled: hasAction
    focusPolicy: hasAction ? Qt.TabFocus : Qt.NoFocus
    focusRadius: 5
    pressedScale: 0.96
    Accessible.role: hasAction ? Accessible.Button : Accessible.Graphic
    onTap: root.activated()

    Rectangle {
        anchors.fill: parent
        radius: 5
        color: AppColors.placeholder
        border.width: root.brightEdge ? 1.5 : 1
        border.color: root.brightEdge ? AppColors.bg : AppColors.border
    }
    RoundedImage {
        anchors.fill: parent
        anchors.margins: root.brightEdge ? 1.5 : 1
        radius: 4
        url: root.url
        bucketWidth: 320
    }
}
