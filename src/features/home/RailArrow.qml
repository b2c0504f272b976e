import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A round arrow at a rail's edge; dimmed and inert while there is nowhere to go.
Tactile {
    id: root
    property var glyph: []
    property bool active: true
    property string label
    signal go()

    width: 44
    height: 44
    pressedScale: 0.955
    opacity: active ? 1 : 0.3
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
    HoverHandler { cursorShape: root.active ? Qt.PointingHandCursor : Qt.ArrowCursor }
}
