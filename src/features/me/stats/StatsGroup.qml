import QtQuick
import Quintaro.Me.Widgets

// One group of the genres, countries and languages card: its label, then its bars or the note.
Column {
    property string label
    property var icon: []
    // Handed straight to the list: a group may hold a hundred bars, which a script value in
    // between would convert twice.
    property alias bars: list.bars
    property alias colour: list.colour
    width: parent ? parent.width : implicitWidth
    spacing: 14
    StatGroupLabel { label: parent.label; icon: parent.icon }
    FillsIn { visible: list.barCount === 0 }
    StatBarList { id: list; visible: barCount > 0 }
}
