import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.SettingsTab

// A pill with the label of the chosen code that opens the app's menu of the options beside
// itself. A choice is handed on even when it is the one shown; a dismissed menu changes nothing.
Tactile {
    id: root
    property string value
    property var options: []
    signal picked(string code)

    readonly property string shown: SelectOptions.labelOf(options, value)

    implicitWidth: Math.min(190, row.implicitWidth + 24)
    implicitHeight: 34
    width: implicitWidth
    height: 34
    pressedScale: 0.97
    focusRadius: height / 2
    Accessible.role: Accessible.ComboBox
    Accessible.name: shown
    onTap: {
        if (!root.visible || root.width <= 0 || root.height <= 0)
            return
        LiquidMenu.show(root, root, root.options, root.value, {}, code => {
            if (code !== undefined && code !== null)
                root.picked(String(code))
        })
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: AppColors.bg
        border.width: 1
        border.color: AppColors.border
    }
    Row {
        id: row
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        AppText {
            id: label
            objectName: "anchoredSelectLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 190 - 24 - 6 - 14)
            text: root.shown
            font: AppTypography.body(12.5)
            color: AppColors.fg
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            icon: MeSettingsTabIcons.chevronDown
            size: 14
            strokeWidth: 1.8
            color: AppColors.muted
        }
    }
}
