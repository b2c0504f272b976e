import QtQuick
import Quintaro.Widgets
import Quintaro.Content.Sections

// A section heading's placeholder above the section's body.
Column {
    id: root
    default property alias body: holder.data

    Row {
        spacing: 8
        Pill { width: 4; height: 16 }
        Pill { anchors.verticalCenter: parent.verticalCenter; width: 96; height: 14 }
    }
    Item { width: 1; height: 32 }
    Column {
        id: holder
        width: root.width
    }
}
