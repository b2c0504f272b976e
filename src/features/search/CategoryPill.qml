import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Search

// The category chooser of the header: the category's label and a chevron that turns over while
// the menu is open.
Tactile {
    id: root
    property string label
    property bool menuOpen: false

    objectName: "searchCategoryPill"
    height: 40
    width: row.implicitWidth + 32
    focusRadius: height / 2
    Accessible.name: "Category: " + label

    Rectangle {
        anchors.fill: parent
        implicitWidth: row.implicitWidth + 32
        implicitHeight: 40
        radius: height / 2
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.label
                font: AppTypography.body(14, { weight: 500, letterSpacing: -0.3 })
            }
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: SearchIcons.chevronDown
                size: 16
                strokeWidth: 1.8
                rotation: root.menuOpen ? 180 : 0
                Behavior on rotation {
                    enabled: !Motion.animationsOff
                    NumberAnimation { duration: 180 }
                }
            }
        }
    }
}
