import QtQuick
import Quintaro.Me.Widgets

// The body of a people card: the grid (or the note), then its show more or less button.
Column {
    id: root
    property var people: []
    property string buttonLabel
    signal personTapped(real id, string name, string photo)
    signal buttonTapped()
    width: parent ? parent.width : implicitWidth
    FillsIn { visible: root.people.length === 0 }
    StatPersonGrid {
        visible: root.people.length > 0
        people: root.people
        onPersonTapped: (id, name, photo) => root.personTapped(id, name, photo)
    }
    Item { width: 1; height: 18; visible: root.buttonLabel !== "" }
    ShowMoreButton {
        visible: root.buttonLabel !== ""
        label: root.buttonLabel
        onTap: root.buttonTapped()
    }
}
