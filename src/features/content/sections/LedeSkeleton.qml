import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Content.Sections

// The title block's placeholder: the title hint (or two lines), the synopsis lines, the chips
// and, in the narrow layout, the actions.
Column {
    id: root
    property var titleHint: null
    property bool wide: DesktopShell.wide
    readonly property real textWidth: SkeletonGeometry.ledeTextWidth(width, wide)
    readonly property real titleSize: SkeletonGeometry.ledeTitleSize(width, wide)
    readonly property bool hasHint: titleHint !== null && titleHint !== undefined && titleHint.length > 0

    AppText {
        objectName: "ledeTitleHint"
        visible: root.hasHint
        width: root.textWidth
        text: root.hasHint ? root.titleHint : ""
        color: "white"
        font: AppTypography.head(root.titleSize, { letterSpacing: -0.8 })
        lineHeightFactor: 1.08
        wrapMode: Text.Wrap
    }
    Column {
        visible: !root.hasHint
        spacing: 8
        Pill { width: root.width * 0.7; height: 30 }
        Pill { width: root.width * 0.45; height: 30 }
    }
    Item { width: 1; height: 16 }
    Column {
        objectName: "ledeLines"
        width: root.textWidth
        spacing: 8
        SkeletonLine { height: 14 }
        SkeletonLine { height: 14 }
        SkeletonLine { height: 14; widthFactor: 0.6 }
        Pill { width: 84; height: 16 }
    }
    Item { width: 1; height: 24 }
    Row {
        spacing: 10
        Pill { width: 64; height: 22 }
        Pill { width: 48; height: 18 }
        Pill { width: 40; height: 18 }
        Pill { width: 56; height: 18 }
    }
    Item { width: 1; height: 24; visible: !root.wide }
    ActionsSkeleton {
        visible: !root.wide
        width: root.width
        wide: root.wide
    }
}
