import QtQuick
import Quintaro.Collection
import Quintaro.Theme
import Quintaro.Widgets

// The danger-coloured disc with a cross over a poster's top right corner: takes the title out of
// the collection it shows in.
Tactile {
    id: root
    property real size: 22
    width: size
    height: size
    pressedScale: 0.9
    focusRadius: size / 2
    Accessible.name: "Remove from list"

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: AppColors.danger
        border.width: 1.5
        border.color: AppColors.bg
        AppIcon {
            anchors.centerIn: parent
            icon: CollectionIcons.cross
            size: root.size * 0.55
            color: "white"
            strokeWidth: 2.2
        }
    }
}
