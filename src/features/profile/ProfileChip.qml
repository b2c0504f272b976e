import QtQuick
import Quintaro.Profile
import Quintaro.Theme

// A pill: filled (control colour, hairline border, foreground label) or plain (no fill, muted
// label), with an optional small muted glyph before the label.
Rectangle {
    id: root
    property string label
    property var glyph: null
    property bool filled: false

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 30
    radius: height / 2
    color: filled ? AppColors.control : "transparent"
    border.width: filled ? 1 : 0
    border.color: AppColors.border

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        AppIcon {
            visible: root.glyph !== null
            anchors.verticalCenter: parent.verticalCenter
            icon: root.glyph || []
            size: 14
            color: AppColors.muted
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            font: AppTypography.body(12.5, { weight: 500 })
            color: root.filled ? AppColors.fg : AppColors.muted
        }
    }
}
