import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// One action of an open result row: a glyph (or a spinner while busy) and a label on a fill.
Tactile {
    id: root
    property bool busy: false
    property var glyph: []
    property string label
    property color fill: AppColors.accent
    property color textColor: AppColors.bg
    property int weight: 500

    height: 36
    focusRadius: 8
    Accessible.name: label

    Rectangle {
        implicitWidth: row.implicitWidth + 32
        implicitHeight: 36
        radius: 8
        color: root.fill
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            Item {
                width: 15
                height: 15
                anchors.verticalCenter: parent.verticalCenter
                Spinner {
                    anchors.centerIn: parent
                    visible: root.busy
                    size: 15
                    strokeWidth: 1.8
                    color: root.textColor
                }
                AppIcon {
                    anchors.centerIn: parent
                    visible: !root.busy
                    icon: root.glyph
                    size: 15
                    strokeWidth: 1.8
                    color: root.textColor
                }
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.label
                color: root.textColor
                font: AppTypography.body(13, { weight: root.weight, letterSpacing: -0.3 })
            }
        }
    }
}
