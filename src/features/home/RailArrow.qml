import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A round arrow at a rail's edge; dimmed and inert while there is nowhere to go, faded out while
// the rail is not hovered. Faded out it still takes the presses on it.
Tactile {
    id: root
    property var glyph: []
    property bool active: true
    property bool shown: true
    property string label
    // The pointer rests on it (the button's own hover is off: items behind keep theirs).
    readonly property bool pointerOver: pointer.hovered
    signal go()

    width: 44
    height: 44
    pressedScale: 0.955
    opacity: !shown ? 0 : active ? 1 : 0.3
    Behavior on opacity {
        enabled: !Motion.animationsOff
        NumberAnimation { duration: 120 }
    }
    // Faded out, it is not there for the keyboard or a screen reader.
    focusPolicy: shown ? Qt.TabFocus : Qt.NoFocus
    Accessible.ignored: !shown
    Accessible.role: Accessible.Button
    Accessible.name: label
    onTap: if (active) root.go()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(AppColors.sheet.r, AppColors.sheet.g, AppColors.sheet.b, 0.72)
        border.width: 1
        border.color: Qt.rgba(AppColors.fg.r, AppColors.fg.g, AppColors.fg.b, 0.14)
        AppIcon {
            anchors.centerIn: parent
            icon: root.glyph
            size: 20
            color: AppColors.fg
        }
    }
    HoverHandler {
        id: pointer
        cursorShape: root.active && root.shown ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
