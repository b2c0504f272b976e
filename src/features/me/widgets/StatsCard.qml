import QtQuick
import Quintaro.Theme
import Quintaro.Me.Widgets

// The frame of one statistics card: an icon tile tinted with the accent, the title over the
// subtitle, an optional summary line, then the body stretched to the card's inner width.
Rectangle {
    id: root
    property string title
    property string subtitle
    property var icon: []
    property color colour: AppColors.accent
    property Component summary: null
    default property alias body: bodyHolder.data

    width: parent ? parent.width : implicitWidth
    implicitHeight: bodyHolder.y + bodyHolder.height + 18
    radius: 20
    color: AppColors.card
    border.width: 1
    border.color: AppColors.border

    // Placed by hand rather than by rows and columns: a tab makes a dozen cards at once. The head
    // is the tile and, 12 px to its right, the title over the subtitle (3 px apart), the two
    // centred on each other; the summary 12 px under it, the body 18 px under that.
    readonly property real headHeight: Math.max(36, titleText.height + 3 + subtitleText.height)
    Rectangle {
        x: 18
        y: 18
        width: 36
        height: 36
        radius: 12
        color: AppColors.alpha(root.colour, 0.14)
        AppIcon { anchors.centerIn: parent; icon: root.icon; size: 18; color: root.colour; strokeWidth: 1.7 }
    }
    AppText {
        id: titleText
        x: 18 + 48
        y: 18 + (root.headHeight - (titleText.height + 3 + subtitleText.height)) / 2
        width: root.width - 36 - 48
        text: root.title
        elide: Text.ElideRight
        font: AppTypography.head(19, { weight: 600, letterSpacing: -0.3 })
    }
    AppText {
        id: subtitleText
        x: titleText.x
        y: titleText.y + titleText.height + 3
        width: titleText.width
        text: root.subtitle
        elide: Text.ElideRight
        font: AppTypography.body(12)
        color: AppColors.muted
    }
    Loader {
        id: summaryLoader
        x: 18
        y: 18 + root.headHeight + 12
        active: root.summary !== null
        sourceComponent: root.summary
    }
    Item {
        id: bodyHolder
        x: 18
        y: (summaryLoader.active ? summaryLoader.y + summaryLoader.height : 18 + root.headHeight) + 18
        width: root.width - 36
        height: childrenRect.height
    }
}
