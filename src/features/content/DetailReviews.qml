import QtQuick
import Quintaro.Theme
import Quintaro.Content
import Quintaro.Content.Sections

// The "Reviews" section: a skeleton until the first page arrives, then the reviews block, which
// grows smoothly when the viewer opens the collapsed list.
Item {
    id: root
    property var page
    property bool wide: true

    implicitHeight: page.reviewsLoaded ? section.height : skeleton.height
    height: implicitHeight

    ReviewsSectionSkeleton {
        id: skeleton
        visible: !root.page.reviewsLoaded
        width: root.width
    }
    DetailSection {
        id: section
        visible: root.page.reviewsLoaded
        width: root.width
        title: "Reviews"
        subtitle: root.page.reviewCountLabel
        Item {
            id: grow
            width: DetailLayout.capped(root.wide, root.width)
            height: block.implicitHeight
            clip: true
            Behavior on height {
                enabled: root.page.reviewsJustExpanded && !Motion.animationsOff
                NumberAnimation { duration: 300; easing.type: Easing.OutCubic }
            }
            Item {
                id: block
                width: parent.width
                implicitHeight: 0
            }
        }
    }
    // The growth ends after its 300 ms (at once without animations); then the flag goes.
    Timer {
        interval: Motion.animationsOff ? 1 : 300
        running: root.page.reviewsJustExpanded
        onTriggered: root.page.clearJustExpanded()
    }
}
