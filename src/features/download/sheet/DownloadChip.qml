import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A filter chip: inverted while selected, dimmed while disabled (a disabled chip shows the press
// but does nothing). Inside: a framed code, an icon, the label and "(count)".
Tactile {
    id: root
    property bool bold: false
    property string label
    property int count: 0
    property bool selected: false
    property bool active: true
    property string code
    property var glyph: null

    signal chosen()

    readonly property color ink: selected ? AppColors.bg : AppColors.fg
    implicitWidth: row.implicitWidth + 24
    implicitHeight: 32
    focusRadius: height / 2
    opacity: active ? 1 : 0.45
    Accessible.name: label
    onTap: if (active) chosen()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.selected ? AppColors.fg : AppColors.control
        border.width: root.selected ? 0 : 1
        border.color: AppColors.border
        Behavior on color { ColorAnimation { duration: Motion.animationsOff ? 0 : 160 } }
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Rectangle {
            visible: root.code.length > 0
            anchors.verticalCenter: parent.verticalCenter
            width: codeText.implicitWidth + 8
            height: 16
            radius: 4
            color: "transparent"
            border.width: 1
            border.color: root.ink
            AppText {
                id: codeText
                anchors.centerIn: parent
                text: root.code
                textFormat: Text.PlainText
                color: root.ink
                font: AppTypography.body(9.5, { weight: 700 })
            }
        }
        AppIcon {
            visible: root.glyph !== null
            anchors.verticalCenter: parent.verticalCenter
            icon: root.glyph || []
            size: 14
            color: root.ink
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            color: root.ink
            font: AppTypography.body(13, { weight: root.bold && root.selected ? 700 : 500 })
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: "(" + root.count + ")"
            color: root.selected ? root.ink : AppColors.muted
            font: AppTypography.body(12)
        }
    }
}
