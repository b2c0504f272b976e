import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Home

// Continue watching: nothing at all while the resume list is empty; otherwise the heading with
// its icon and a rail of wide cards sized from the page's width.
Column {
    id: root
    required property HomeSection section
    readonly property real cardWidth: section.cardWidth(width)
    readonly property var icon: [
        ["circle", { cx: "12", cy: "12", r: "10", strokeWidth: "1.5" }],
        ["path", { d: "M9.5 9.5L12.9999 12.9996M16 8L11 13", strokeWidth: "1.5", strokeLinecap: "round", strokeLinejoin: "round" }]
    ]

    objectName: "continueSection"
    width: parent ? parent.width : 0
    visible: section.cards.count > 0
    height: visible ? implicitHeight : 0

    RailHeading {
        width: root.width
        title: "Continue watching"
        leadingIcon: root.icon
        leadingIconColor: AppColors.brand
    }
    Item { width: 1; height: 14 }
    ListView {
        objectName: "continueRail"
        width: root.width
        height: root.section.railHeight(root.width)
        orientation: ListView.Horizontal
        leftMargin: 16
        rightMargin: 16
        spacing: 12
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        model: root.section.cards
        delegate: ContinueCard {
            id: card
            required property int index
            required property var model
            title: model.title
            progress: model.progress
            remainingLabel: model.remainingLabel
            image: model.image
            cardWidth: root.cardWidth
            onTap: root.section.play(index, card)
            onLongPress: root.section.remove(index)
        }
    }
    Item { width: 1; height: 30 }
}
