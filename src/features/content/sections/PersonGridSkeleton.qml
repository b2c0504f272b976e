import QtQuick
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Content.Sections

// Person cards' placeholders in the people grid's columns.
Flow {
    id: root
    property int count: 4
    property bool wide: DesktopShell.wide
    readonly property int columns: SkeletonGeometry.personColumns(width, wide)
    readonly property real cellWidth: SkeletonGeometry.personCellWidth(width, wide)

    spacing: 12
    Repeater {
        model: root.count
        Item {
            width: root.cellWidth
            height: cell.height + 4
            Column {
                id: cell
                width: root.cellWidth
                Skeleton { objectName: "personCellSkeleton"; width: root.cellWidth; height: root.cellWidth; radius: 24 }
                Item { width: 1; height: 8 }
                SkeletonLine { height: 12; widthFactor: 0.85 }
                Item { width: 1; height: 7 }
                SkeletonLine { height: 10; widthFactor: 0.5 }
            }
        }
    }
}
