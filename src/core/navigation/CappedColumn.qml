import QtQuick
import QtQuick.Window

// Places its screen at the top centre, no wider than maxWidth. Below it the screen is as wide as
// the space it actually gets (mediaWidth) and as tall as the window (mediaHeight). The screen is
// its child, or, for a pushed page, a component (screen) or a file with properties (screenUrl,
// screenProperties).
Item {
    id: root
    property real maxWidth: Infinity
    property Component screen: null
    property url screenUrl
    property var screenProperties: ({})
    default property alias content: holder.data

    readonly property real mediaWidth: holder.width
    readonly property real mediaHeight: Window.height
    // A pushed screen that guards its pop (PopGuard) keeps doing so from inside the column.
    readonly property Item screenItem: loader.item

    Item {
        id: holder
        width: Math.min(root.width, root.maxWidth)
        height: root.height
        x: (root.width - width) / 2

        Loader {
            id: loader
            anchors.fill: parent
            sourceComponent: root.screen
        }
    }

    Component.onCompleted: {
        if (root.screen === null && root.screenUrl.toString().length > 0)
            loader.setSource(root.screenUrl, root.screenProperties)
    }
}
