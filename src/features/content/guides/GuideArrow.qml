import QtQuick
import Quintaro.Content.Guides
import Quintaro.Theme
import Quintaro.Widgets

// A round paging button at a rail's edge; faded and inert when it cannot scroll that way.
Tactile {
    id: root
    property var chevron: []
    property string label
    property bool active: true
    signal page()

    width: 40
    height: 40
    focusRadius: 20

    opacity: active ? 1 : 0.35
    Accessible.name: label
    onTap: if (active) root.page()

    Rectangle {
        width: 40
        height: 40
        radius: 20
        color: AppColors.alpha(AppColors.card, 0.92)
        border.width: 1
        border.color: AppColors.border
        AppIcon {
            anchors.centerIn: parent
            icon: root.chevron
            size: 20
            color: AppColors.fg
        }
    }
}
