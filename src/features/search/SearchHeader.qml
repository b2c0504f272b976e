import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Search

// "Search", the category pill and the close button.
Item {
    id: root
    property string categoryLabel
    property bool menuOpen: false
    readonly property Item pill: pill
    signal menuRequested()
    signal closeRequested()

    implicitHeight: 40

    AppText {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: "Search"
        color: "white"
        font: AppTypography.head(18, { weight: 500, letterSpacing: -0.4 })
    }
    Row {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        CategoryPill {
            id: pill
            label: root.categoryLabel
            menuOpen: root.menuOpen
            onTap: root.menuRequested()
        }
        Tactile {
            objectName: "searchClose"
            width: 40
            height: 40
            focusRadius: 20
            Accessible.name: "Close search"
            onTap: root.closeRequested()
            Rectangle {
                anchors.fill: parent
                radius: 20
                color: AppColors.card
                border.width: 1
                border.color: AppColors.border
                AppIcon {
                    anchors.centerIn: parent
                    icon: SearchIcons.cross
                    size: 16
                    strokeWidth: 2
                }
            }
        }
    }
}
