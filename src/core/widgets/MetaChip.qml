import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// A small pill under a card: an optional glyph and a text.
Rectangle {
    id: root
    property string text
    // The glyph's picture (an icon source), or none.
    property url glyphSource

    readonly property bool hasGlyph: glyphSource.toString().length > 0
    implicitWidth: label.x + label.implicitWidth + 8
    implicitHeight: Math.max(label.implicitHeight, hasGlyph ? 12 : 0) + 4
    radius: height / 2
    color: AppColors.card
    border.width: 1
    border.color: AppColors.border

    // The optional glyph, 4 px, the text; placed by hand (no row item) as the card grids make
    // many of these, and with the cards' shared font (no per-chip font call).
    Image {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: root.hasGlyph
        width: 12
        height: 12
        sourceSize: Qt.size(12, 12)
        smooth: true
        source: root.glyphSource
    }
    Text {
        id: label
        x: root.hasGlyph ? 8 + 12 + 4 : 8
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        text: root.text
        font: CardLook.chipFont
        color: CardLook.chipTextColor
    }
}
