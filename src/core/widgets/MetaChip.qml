import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// A small pill under a card: a text, after a glyph the user places in the `leading` space
// (x 8, vertically centred). A chip without one makes no glyph item: the card grids make many,
// and their pills are one quad each, all drawn together.
PillFace {
    id: root
    property string text
    // Room for a glyph before the text (its width and the 4 px after it), or none.
    property real leading: 0

    implicitWidth: label.x + label.implicitWidth + 8
    implicitHeight: Math.max(label.implicitHeight, leading > 0 ? 12 : 0) + 4
    color: AppColors.card
    borderWidth: 1
    borderColor: AppColors.border

    // Placed by hand (no row item), with the cards' shared font (no per-chip font call).
    Text {
        id: label
        x: 8 + root.leading
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        text: root.text
        font: CardLook.chipFont
        color: CardLook.chipTextColor
    }
}
