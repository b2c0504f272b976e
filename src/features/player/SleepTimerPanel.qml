import QtQuick
import Quintaro.Theme

// "Sleep timer": the end of the item, four lengths, and "Off" after a small gap while one is
// armed. It shows what it was opened with; the time left does not count down while it is open.
PlayerPanel {
    id: panel
    objectName: "sleepTimerPanel"
    title: "Sleep timer"
    property var rows: []
    signal picked(int choice)

    Repeater {
        model: panel.rows
        Column {
            required property var modelData
            width: parent ? parent.width : 0
            Item {
                visible: modelData.choice < 0
                width: 1
                height: 8
            }
            PickerRow {
                objectName: "sleepRow_" + modelData.label
                label: modelData.label
                selected: modelData.selected
                onTapped: panel.picked(modelData.choice)
            }
        }
    }
}
