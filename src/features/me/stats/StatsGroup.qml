import QtQuick
import Quintaro.Me.Widgets

// One group of the genres, countries and languages card: its label, then its bars or the note.
Column {
    property string label
    property var icon: []
    property var bars: []
    property color colour
    width: parent ? parent.width : implicitWidth
    spacing: 14
    StatGroupLabel { label: parent.label; icon: parent.icon }
    FillsIn { visible: parent.bars.length === 0 }
    StatBarList { visible: parent.bars.length > 0; bars: parent.bars; colour: parent.colour }
}
