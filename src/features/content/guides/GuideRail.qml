import QtQuick
import Quintaro.Content.Guides
import Quintaro.Theme
import Quintaro.Widgets

// A horizontal rail of guide cards at a fixed 276 extent. It opens on a card after its first
// frame and shows paging arrows while the pointer is over it.
Item {
    id: root
    property int count: 0
    property int openingIndex: -1
    property Component card
    readonly property alias listView: list
    readonly property real maxExtent: Math.max(0, list.contentWidth - list.width)
    readonly property real offset: list.contentX - list.originX
    readonly property bool canScrollLeft: offset > 4
    readonly property bool canScrollRight: maxExtent - offset > 4

    function scrollBy(direction) {
        const target = GuideGeometry.pageTarget(offset, list.width, maxExtent, direction)
        pager.stop()
        pager.from = list.contentX
        pager.to = list.originX + target
        if (Motion.animationsOff)
            list.contentX = pager.to
        else
            pager.start()
    }

    function openOnInitialIndex() {
        if (openingIndex > 0)
            list.contentX = list.originX + GuideGeometry.openingOffset(openingIndex, maxExtent)
    }

    ListView {
        id: list
        objectName: "guideRailList"
        anchors.fill: parent
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        model: root.count
        // The card component declares `required property int index` and is 276 wide.
        delegate: root.card
        // Fixed extents: jumping and paging need no layout of cards off screen.
        cacheBuffer: 276 * 2
    }

    NumberAnimation {
        id: pager
        target: list
        property: "contentX"
        duration: 300
        easing.type: Easing.OutCubic
    }

    HoverHandler { id: hover }

    GuideArrow {
        objectName: "railArrowLeft"
        visible: hover.hovered
        anchors.left: parent.left
        anchors.leftMargin: -8
        y: (root.height - height) / 2
        chevron: GuideIcons.chevronLeft
        label: "Scroll left"
        active: root.canScrollLeft
        onPage: root.scrollBy(-1)
    }
    GuideArrow {
        objectName: "railArrowRight"
        visible: hover.hovered
        anchors.right: parent.right
        anchors.rightMargin: 4
        y: (root.height - height) / 2
        chevron: GuideIcons.chevronRight
        label: "Scroll right"
        active: root.canScrollRight
        onPage: root.scrollBy(1)
    }

    // After the first frame, so the list knows its extent.
    Component.onCompleted: Qt.callLater(() => { list.forceLayout(); root.openOnInitialIndex() })
}
