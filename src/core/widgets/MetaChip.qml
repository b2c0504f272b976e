import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// A small pill under a card: an optional glyph and a text.
Rectangle {
    id: root
    property string text
    property var glyph: null
    property color glyphColor: "#FBBF24"

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 4
    radius: height / 2
    color: AppColors.card
    border.width: 1
    border.color: AppColors.border

    Row {
        id: row
        x: 8
        y: 2
        spacing: 4
        SolidIcon {
            visible: root.glyph !== null
            anchors.verticalCenter: parent.verticalCenter
            icon: root.glyph !== null ? root.glyph : []
            size: 12
            color: root.glyphColor
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font: AppTypography.body(14, { weight: 500, letterSpacing: -0.5 })
            color: AppColors.alpha(AppColors.fg, 0.6)
        }
    }
}
