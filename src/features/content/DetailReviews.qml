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

    // Made only while the first page is awaited: a page that has its reviews never makes it.
    Loader {
        id: skeleton
        active: !root.page.reviewsLoaded
        width: root.width
        sourceComponent: ReviewsSectionSkeleton {
            width: skeleton.width
        }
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
            ReviewsBlock {
                id: block
                objectName: "reviewsBlock"
                width: parent.width
                contentId: root.page.contentId
                summary: root.page.summary === undefined ? null : root.page.summary
                title: root.page.detailTitle
                reviews: root.page.visibleReviews
                mine: root.page.mine
                sort: root.page.reviewSort
                hasMore: root.page.reviewsShowMore
                loadingMore: root.page.loadingMoreReviews
                view: root
                onChanged: root.page.reloadReviews()
                onSortPicked: (sort) => root.page.setReviewSort(sort)
                onMore: root.page.showMoreReviews()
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
