import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Home

// The horizontal list of a poster rail: cards at a fixed extent, built lazily and reused. In the
// wide layout it shows arrows while hovered and asks its owner for more near its end.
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

    orientation: ListView.Horizontal
    leftMargin: RailMath.sideInset
    rightMargin: RailMath.sideInset
    boundsBehavior: Flickable.DragAndOvershootBounds
    flickableDirection: Flickable.HorizontalFlick
    reuseItems: true
    cacheBuffer: RailMath.tileExtent * 2
    clip: true

    function check() {
        if (!rail.wide)
            return
        rail.canGoLeft = RailMath.canGoLeft(rail.pixels)
        rail.canGoRight = RailMath.canGoRight(rail.pixels, rail.maxExtent)
        if (owner && RailMath.shouldLoadMore(rail.wide, owner.canLoadMore, owner.loadingMore, rail.pixels,
                                             rail.maxExtent))
            owner.loadMore()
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

    onContentXChanged: check()
    onWidthChanged: Qt.callLater(check)
    onCountChanged: Qt.callLater(check)
    onWideChanged: Qt.callLater(check)
    onRailKeyChanged: {
        stepAnimation.stop()
        positionViewAtBeginning()
        Qt.callLater(check)
    }
    Component.onCompleted: Qt.callLater(check)

    HoverHandler { id: hover; enabled: rail.wide }

    // The arrows stay put while the cards move under them.
    RailArrow {
        objectName: "railArrowLeft"
        parent: rail
        visible: rail.wide && hover.hovered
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
        objectName: "railArrowRight"
        parent: rail
        visible: rail.wide && hover.hovered
        x: rail.width - width - 10
        y: (rail.height - height) / 2
        z: 2
        glyph: Icons.chevronRight
        label: "Scroll right"
        active: rail.canGoRight
        onGo: rail.scrollBy(1)
    }
}
