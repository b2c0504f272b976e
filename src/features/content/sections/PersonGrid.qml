import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Content.Sections

// Directors or cast as a grid of person cards; folded to `rows` rows behind "Show N more" when
// enough people lie beyond them.
Column {
    id: root
    // [{personId, name, roleLabel, photo, initial}]
    property var people: []
    property string heroScope
    // Rows shown while folded; 0 shows everyone.
    property int rows: 0
    readonly property alias layout: grid

    spacing: 12

    PersonGridLayout {
        id: grid
        people: root.people
        availableWidth: root.width
        wide: DesktopShell.wide
        rows: root.rows
    }

    Flow {
        objectName: "personFlow"
        width: root.width
        spacing: 12
        Repeater {
            model: grid.shown
            delegate: Item {
                required property var modelData
                width: grid.cellWidth
                height: card.height + 4
                PersonCard {
                    id: card
                    person: modelData
                    cellWidth: grid.cellWidth
                    heroScope: root.heroScope
                }
            }
        }
    }
    // Made only for a grid that folds: most titles have too few people.
    Loader {
        active: grid.collapsible
        visible: active
        sourceComponent: ShowMoreRow {
            objectName: "peopleToggle"
            hiddenCount: grid.hiddenCount
            expanded: grid.expanded
            onTap: grid.toggle()
        }
    }
}
