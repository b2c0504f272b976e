import QtQuick
import Quintaro.Theme

// "Sleep timer": the end of the item, four lengths, and "Off" while one is armed.
PlayerPanel {
    id: panel
    objectName: "sleepTimerPanel"
    title: "Sleep timer"
    property var rows: []
    signal picked(int choice)

    Repeater {
        model: panel.rows
        PickerRow {
            objectName: "sleepRow_" + modelData.label
            label: modelData.label
            selected: modelData.selected
            onTapped: panel.picked(modelData.choice)
        }
    }
}
