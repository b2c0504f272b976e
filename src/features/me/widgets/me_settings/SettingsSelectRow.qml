import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.SettingsTab

// One choice of a settings card: its name on the left, the select pill on the right, a faint line
// above when it follows another row.
Column {
    id: root
    property string label
    property string value
    property var options: []
    property bool divider: false
    signal picked(string code)

    readonly property alias select: pill

    Rectangle {
        visible: root.divider
        width: root.width
        height: 1
        color: AppColors.alpha(AppColors.border, 0.6)
    }
    Item {
        width: root.width
        height: 52
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 12 - pill.width
            text: root.label
            font: AppTypography.prose(14, { weight: 500 })
            color: AppColors.fg
            elide: Text.ElideRight
        }
        AnchoredSelect {
            id: pill
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            value: root.value
            options: root.options
            onPicked: (code) => root.picked(code)
        }
    }
}
