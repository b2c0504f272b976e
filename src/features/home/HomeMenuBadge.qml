import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The count over the home menu button: nothing at 0, "99+" from 100.
Rectangle {
    id: root
    property int count: 0
    visible: count > 0
    width: Math.max(18, label.implicitWidth + 10)
    height: 18
    radius: 9
    color: AppColors.brand
    border.width: 2
    border.color: AppColors.bg
    AppText {
        id: label
        objectName: "homeMenuBadgeText"
        anchors.centerIn: parent
        text: LiquidMenu.badgeText(root.count)
        font: AppTypography.body(10.5, { weight: 600 })
        color: AppColors.bg
    }
}
