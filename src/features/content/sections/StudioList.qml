import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Content.Sections

// The studios of a title; folded to three behind "Show N more" when there are more.
Column {
    id: root
    // [{id, title, photo, initial}]
    property var studios: []
    readonly property alias layout: list

    spacing: 8

    StudioListLayout {
        id: list
        studios: root.studios
    }
    Repeater {
        model: list.shown
        delegate: StudioRow {
            required property var modelData
            width: root.width
            studio: modelData
        }
    }
    // Made only for a list that folds.
    Loader {
        active: list.collapsible
        visible: active
        sourceComponent: ShowMoreRow {
            objectName: "studiosToggle"
            hiddenCount: list.hiddenCount
            expanded: list.expanded
            onTap: list.toggle()
        }
    }
}
