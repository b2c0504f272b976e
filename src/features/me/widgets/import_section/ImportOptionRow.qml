import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// One thing to import: a check box, its label and a note; the whole row flips it.
Tactile {
    id: root
    property string label
    property string note
    property color brand: "#00E054"
    property color markColor: "#14181C"
    signal toggled()

    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    pressedScale: 0.99
    focusRadius: 14
    height: row.height + 28
    onTap: root.toggled()

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: AppColors.bg
        border.width: 1
        border.color: root.checked ? AppColors.alpha(root.brand, 0.4) : AppColors.border
    }
    Row {
        id: row
        x: 14
        y: 14
        width: root.width - 28
        spacing: 12
        Rectangle {
            objectName: "importOptionBox"
            width: 18
            height: 18
            radius: 5
            color: root.checked ? root.brand : "transparent"
            border.width: 1
            border.color: root.checked ? root.brand : AppColors.muted
            AppIcon {
                anchors.centerIn: parent
                visible: root.checked
                size: 12
                strokeWidth: 3
                color: root.markColor
                icon: Icons.check
            }
        }
        Column {
            width: row.width - 30
            AppText {
                width: parent.width
                text: root.label
                font: AppTypography.head(13.5, { weight: 600, letterSpacing: 0 })
                color: AppColors.fg
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 4; visible: root.note.length > 0 }
            AppText {
                width: parent.width
                visible: root.note.length > 0
                text: root.note
                font: AppTypography.body(12)
                lineHeightFactor: 1.4
                color: AppColors.muted
                wrapMode: Text.Wrap
            }
        }
    }
}
