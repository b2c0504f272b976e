import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The watched button: a plain overlay button while unwatched, a teal disc while watched.
Item {
    id: root
    property bool watched: false
    property real size: 34
    property real iconSize: 16
    signal tap()

    width: size
    height: size

    OverlayCircleButton {
        visible: !root.watched
        size: root.size
        iconSize: root.iconSize
        glyph: Icons.eye
        iconColor: "white"
        onTap: root.tap()
    }
    Tactile {
        visible: root.watched
        width: root.size
        height: root.size
        pressedScale: 0.9
        focusRadius: root.size / 2
        onTap: root.tap()

        BoxShadow {
            target: tealDisc
            cornerRadius: root.size / 2
            shadowColor: "#57000000"
            offsetY: 8
            blurRadius: 20
        }
        Rectangle {
            id: tealDisc
            width: root.size
            height: root.size
            radius: root.size / 2
            color: AppColors.alpha("#14B8A6", 0.25)
            border.width: 1
            border.color: AppColors.alpha("#2DD4BF", 0.4)
            AppIcon {
                anchors.centerIn: parent
                icon: Icons.eye
                size: root.iconSize
                color: "#5EEAD4"
                strokeWidth: 1.8
            }
        }
    }
}
