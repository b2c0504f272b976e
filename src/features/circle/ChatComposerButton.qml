import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A round icon button of the composer's row, dimmed while it is off.
Tactile {
    id: root
    property string label
    property var glyph
    width: 40
    height: 40
    focusRadius: 20
    Accessible.name: label
    Accessible.role: Accessible.Button
    opacity: enabled ? 1 : 0.4
    AppIcon { anchors.centerIn: parent; icon: root.glyph; size: 22; color: AppColors.fg }
}
