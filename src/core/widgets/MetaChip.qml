import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// A small pill under a card: an optional glyph and a text.
Rectangle {
    id: root
    property string text
    property var glyph: null
    property color glyphColor: "#FBBF24"

    readonly property bool hasGlyph: glyph !== null
    implicitWidth: label.x + label.implicitWidth + 8
    implicitHeight: Math.max(label.implicitHeight, hasGlyph ? 12 : 0) + 4
    radius: height / 2
    color: AppColors.card
    border.width: 1
    border.color: AppColors.border

    // The optional glyph, 4 px, the text; placed by hand (no row item) as the card grids make
    // many of these.
    SolidIcon {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: root.hasGlyph
        icon: root.hasGlyph ? root.glyph : []
        size: 12
        color: root.glyphColor
    }
    AppText {
        id: label
        x: root.hasGlyph ? 8 + 12 + 4 : 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        font: AppTypography.body(14, { weight: 500, letterSpacing: -0.5 })
        color: AppColors.alpha(AppColors.fg, 0.6)
    }
}
