import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Content

// An up or down arrow of a vote: lit in its colour with a thicker stroke.
Tactile {
    id: root
    property bool up: true
    property bool lit: false
    property string label

    width: 28
    height: 28
    pressedScale: 0.9
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: lit

    AppIcon {
        anchors.centerIn: parent
        icon: root.up ? PageIcons.arrowUp : PageIcons.arrowDown
        size: 16
        strokeWidth: root.lit ? 2.4 : 1.7
        color: !root.lit ? AppColors.muted : (root.up ? AppColors.accent : AppColors.danger)
    }
}
