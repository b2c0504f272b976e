import QtQuick
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Content.Sections

// The actions' placeholder: three pills, then five tiles.
Column {
    id: root
    property bool wide: DesktopShell.wide
    readonly property real rowWidth: SkeletonGeometry.ledeTextWidth(width, wide)

    spacing: 10
    Row {
        spacing: 6
        Repeater {
            model: 3
            Pill { width: (root.rowWidth - 12) / 3; height: 44 }
        }
    }
    Row {
        spacing: 8
        Repeater {
            model: 5
            Skeleton { width: (root.rowWidth - 32) / 5; height: 58; radius: 16 }
        }
    }
}
