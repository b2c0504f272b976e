import QtQuick
import Quintaro.Theme

// "Playback speed": one row per rate; a tap picks it.
PlayerPanel {
    id: panel
    objectName: "speedPanel"
    title: "Playback speed"
    property var rows: []
    signal picked(real rate)

    Repeater {
        model: panel.rows
        PickerRow {
            objectName: "speedRow_" + modelData.label
            label: modelData.label
            selected: modelData.selected
            onTapped: panel.picked(modelData.rate)
        }
    }
}
