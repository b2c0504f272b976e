import QtQuick
import Quintaro.Theme

// The round mark of a chosen row in selection mode.
Rectangle {
    id: root
    property bool checked: false
    width: 24
    height: 24
    radius: 12
    color: checked ? AppColors.accent : "transparent"
    border.width: checked ? 0 : 1.5
    border.color: AppColors.muted
    AppIcon {
        anchors.centerIn: parent
        visible: root.checked
        size: 16
        icon: Icons.check
        strokeWidth: 2.2
        color: AppColors.bg
    }
}
