import QtQuick
import QtQuick.Controls.Basic
import Quintaro.Theme
import Quintaro.Widgets

// A pill that names the chosen option and offers the others in a plain list. It reports only a
// choice that differs from the current one.
Tactile {
    id: root
    objectName: "railDropdown"
    property var options: [] // [{slug, label}]
    property string selected
    signal picked(string slug)

    readonly property string selectedLabel: {
        for (let i = 0; i < options.length; ++i)
            if (options[i].slug === selected)
                return options[i].label
        return options.length > 0 ? options[0].label : ""
    }

    implicitWidth: pill.width
    implicitHeight: pill.height
    pressedScale: 0.955
    onTap: menu.open()

    Rectangle {
        id: pill
        width: label.implicitWidth + 28
        height: 30
        radius: height / 2
        color: AppColors.control
        border.width: 1
        border.color: AppColors.border
        AppText {
            id: label
            anchors.centerIn: parent
            text: root.selectedLabel
            font: AppTypography.body(12, { weight: 500 })
            color: AppColors.fg
            maximumLineCount: 1
        }
    }

    Popup {
        id: menu
        objectName: "railDropdownMenu"
        y: pill.height + 6
        padding: 6
        background: Rectangle { color: AppColors.sheet; radius: 12; border.width: 1; border.color: AppColors.border }
        contentItem: Column {
            spacing: 2
            Repeater {
                model: root.options
                Tactile {
                    required property var modelData
                    objectName: "railDropdownOption_" + modelData.slug
                    width: Math.max(160, optionLabel.implicitWidth + 24)
                    height: 32
                    onTap: {
                        menu.close()
                        if (modelData.slug !== root.selected)
                            root.picked(modelData.slug)
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: modelData.slug === root.selected ? AppColors.control : "transparent"
                        AppText {
                            id: optionLabel
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.label
                            font: AppTypography.body(13)
                        }
                    }
                }
            }
        }
    }
}
