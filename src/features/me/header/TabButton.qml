import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// One tab of the Me screen's track: its glyph and name, filled when selected.
Tactile {
    id: root
    property string label
    property var glyph: []
    property bool selected: false

    height: 48
    pressedScale: 0.98
    focusRadius: 12
    Accessible.name: label
    Accessible.role: Accessible.PageTab
    Accessible.selected: selected

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: root.selected ? AppColors.bg : AppColors.alpha(AppColors.bg, 0)
        Behavior on color { enabled: !Motion.animationsOff; ColorAnimation { duration: 160 } }
    }
    Row {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 16)
        spacing: 6
        AppIcon {
            id: tabGlyph
            anchors.verticalCenter: parent.verticalCenter
            icon: root.glyph
            size: 17
            strokeWidth: 1.9
            color: root.selected ? AppColors.fg : AppColors.muted
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.width - 16 - tabGlyph.width - 6)
            text: root.label
            font: AppTypography.body(14, { weight: 600, letterSpacing: -0.2 })
            color: root.selected ? AppColors.fg : AppColors.muted
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
