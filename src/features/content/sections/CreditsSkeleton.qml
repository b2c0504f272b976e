import QtQuick
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Content.Sections

// Directors' and cast's placeholders; beside an empty column in the wide layout from 928 px.
Item {
    id: root
    property bool wide: DesktopShell.wide
    readonly property bool sideBySide: SkeletonGeometry.creditsSideBySide(width, wide)

    implicitHeight: column.implicitHeight
    height: implicitHeight

    Column {
        id: column
        objectName: "creditsColumn"
        width: root.sideBySide ? SkeletonGeometry.creditsLeftWidth(root.width) : root.width
        Item { width: 1; height: 40 }
        SectionSkeleton {
            width: parent.width
            PersonGridSkeleton { width: parent.width; count: 4; wide: root.wide }
        }
        Item { width: 1; height: 40 }
        SectionSkeleton {
            width: parent.width
            PersonGridSkeleton { width: parent.width; count: 8; wide: root.wide }
        }
    }
}
