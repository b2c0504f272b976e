import QtQuick
import Quintaro.Theme
import Quintaro.Me.Widgets

// A small heading: the icon, then the label in spaced capitals.
Row {
    property string label
    property var icon: []
    spacing: 8
    AppIcon { anchors.verticalCenter: parent.verticalCenter; icon: parent.icon; size: 15; color: AppColors.muted; strokeWidth: 1.7 }
    AppText {
        anchors.verticalCenter: parent.verticalCenter
        text: parent.label.toUpperCase()
        font: AppTypography.body(10.5, { weight: 600, letterSpacing: 1.4 })
        color: AppColors.muted
    }
}
