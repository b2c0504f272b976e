import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Home
import Quintaro.Collection

// Featured Franchises: the heading that opens every franchise, then a rail of franchise cards,
// each opening its franchise.
Column {
    id: root
    required property HomeSection section
    required property HomeController controller
    width: parent ? parent.width : 0

    RailHeading {
        objectName: "franchisesHeading"
        width: root.width
        title: "Featured Franchises"
        tappable: true
        chevron: true
        onTapped: root.controller.openFranchises(root)
    }
    Item { width: 1; height: 14 }
    ListView {
        objectName: "franchisesRail"
        width: root.width
        height: 132
        orientation: ListView.Horizontal
        leftMargin: 16
        rightMargin: 16
        spacing: 14
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        model: root.section.franchiseCards
        delegate: FranchiseCard {
            id: card
            required property var modelData
            required property int index
            card: modelData
            cardWidth: 320
            onTap: root.section.openFranchiseAt(card, index)
        }
    }
}
