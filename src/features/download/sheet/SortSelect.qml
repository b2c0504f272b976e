import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The sort pill: the current order's label and a chevron that points up while its menu is open.
Tactile {
    id: root
    property string value: "position"
    property string label: "Sort"
    property var options: []
    property bool open: false

    signal changed(string key)

    implicitWidth: row.implicitWidth + 28
    implicitHeight: 40
    focusRadius: height / 2
    Accessible.name: label
    onTap: {
        if (!root.visible)
            return
        root.open = true
        LiquidMenu.show(root, root, root.options, root.value, {}, value => {
            if (!root)
                return
            root.open = false
            if (value !== undefined && value !== null)
                root.changed(String(value))
        })
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: AppColors.control
        border.width: 1
        border.color: AppColors.border
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        AppText {
            objectName: "sortLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            font: AppTypography.body(13, { weight: 600 })
        }
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            icon: SheetIcons.chevronDown
            size: 14
            rotation: root.open ? 180 : 0
            Behavior on rotation { NumberAnimation { duration: Motion.animationsOff ? 0 : 200 } }
        }
    }
}
