import QtQuick
import Quintaro.Profile
import Quintaro.Theme
import Quintaro.Widgets

// The Follow control: "Follow" filled with the brand colour, or "Following" on the control
// colour with a check. No busy look: the page ignores taps while a change is under way.
Tactile {
    id: root
    objectName: "followButton"
    property bool following: false

    pressedScale: 0.955
    focusRadius: 19
    width: row.implicitWidth + 32
    height: 38
    Accessible.name: following ? "Following" : "Follow"

    Rectangle {
        width: root.width
        height: root.height
        radius: height / 2
        color: root.following ? AppColors.control : AppColors.brand
        border.width: root.following ? 1 : 0
        border.color: AppColors.border
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 7
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: root.following ? ProfileIcons.personCheck : ProfileIcons.personAdd
                size: 16
                color: root.following ? AppColors.fg : AppColors.bg
            }
            AppText {
                objectName: "followLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: root.following ? "Following" : "Follow"
                font: AppTypography.body(13.5, { weight: 600 })
                color: root.following ? AppColors.fg : AppColors.bg
            }
        }
    }
}
