import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Home

// The horizontal list of a poster rail: cards at a fixed extent, built lazily and reused. In the
// wide layout it shows arrows while hovered and asks its owner for more near its end.
// The arrows never leave the rail in the wide layout, they only fade: a press where one lies is
// always the arrow's, even when the cards moving under a resting pointer drop the rail's hover
// for a moment (a card under it would otherwise take the press and open its title).
ListView {
    id: rail
    objectName: "railScroller"
    // The section that owns the titles: loadMore(), loadingMore, canLoadMore.
    property QtObject owner: null
    property bool wide: DesktopShell.wide
    // A new key starts the rail over at its beginning.
    property string railKey
    property bool canGoLeft: false
    property bool canGoRight: false

    readonly property real pixels: contentX - originX + leftMargin
    readonly property real maxExtent: contentWidth + leftMargin + rightMargin - width
    // Until the list has laid its cards out its extent means nothing (the content width is -1):
    // a check then would ask for more titles that nobody scrolled to.
    readonly property bool measured: width > 0 && contentWidth > 0
    readonly property bool arrowsShown: rail.wide && (hover.hovered || leftArrow.pointerOver || rightArrow.pointerOver)

    orientation: ListView.Horizontal
    leftMargin: RailMath.sideInset
    rightMargin: RailMath.sideInset
    boundsBehavior: Flickable.DragAndOvershootBounds
    flickableDirection: Flickable.HorizontalFlick
    reuseItems: true
    cacheBuffer: RailMath.tileExtent * 2
    clip: true

    function check() {
        if (!rail.wide || !rail.measured)
            return
        // From the list itself: the bindings above may not have followed this change yet.
        const pixels = rail.contentX - rail.originX + rail.leftMargin
        const maxExtent = rail.contentWidth + rail.leftMargin + rail.rightMargin - rail.width
        rail.canGoLeft = RailMath.canGoLeft(pixels)
        rail.canGoRight = RailMath.canGoRight(pixels, maxExtent)
        if (owner && RailMath.shouldLoadMore(rail.wide, owner.canLoadMore, owner.loadingMore, pixels, maxExtent))
            owner.loadMore()
    }
    // The start with the side inset: positionViewAtBeginning() puts the first card at the very
    // edge, leaving the rail 16 px in with its left arrow on.
    function toStart() {
        stepAnimation.stop()
        rail.positionViewAtBeginning()
        rail.contentX = rail.originX - rail.leftMargin
    }
    function scrollBy(direction) {
        const target = RailMath.scrollTarget(rail.pixels, direction, rail.width, rail.maxExtent)
        stepAnimation.to = target + rail.originX - rail.leftMargin
        stepAnimation.restart()
    }

    NumberAnimation {
        id: stepAnimation
        target: rail
        property: "contentX"
        duration: Motion.animationsOff ? 0 : 300
        easing.type: Easing.OutCubic
    }

    // Later, not at once: while the list lays out the titles a page brought, contentX moves
    // before contentWidth and originX follow, and a check in between saw the rail's end still
    // where the old page ended and asked for the next page straight away.
    onContentXChanged: Qt.callLater(check)
    onWidthChanged: Qt.callLater(check)
    onCountChanged: Qt.callLater(check)
    onWideChanged: Qt.callLater(check)
    onMeasuredChanged: Qt.callLater(check)
    onRailKeyChanged: {
        toStart()
        Qt.callLater(check)
    }
    Component.onCompleted: Qt.callLater(check)

    HoverHandler { id: hover; enabled: rail.wide }

    // The arrows stay put while the cards move under them.
    RailArrow {
        id: leftArrow
        objectName: "railArrowLeft"
        parent: rail
        visible: rail.wide
        shown: rail.arrowsShown
        x: 10
        y: (rail.height - height) / 2
        z: 2
        glyph: [["path", { d: "M15 6C15 6 9.00001 10.4189 9 12C8.99999 13.5812 15 18 15 18", strokeWidth: "1.5",
                          strokeLinecap: "round", strokeLinejoin: "round" }]]
        label: "Scroll left"
        active: rail.canGoLeft
        onGo: rail.scrollBy(-1)
    }
    RailArrow {
        id: rightArrow
        objectName: "railArrowRight"
        parent: rail
        visible: rail.wide
        shown: rail.arrowsShown
        x: rail.width - width - 10
        y: (rail.height - height) / 2
        z: 2
        glyph: Icons.chevronRight
        label: "Scroll right"
        active: rail.canGoRight
        onGo: rail.scrollBy(1)
    }
}
