import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Images
import Quintaro.Home

// The trending titles of the wide home page as a carousel of large backdrop pages, one title
// each, paged with the arrows or by dragging; the dots show where it stands. It never moves on
// its own and has no keys of its own.
Item {
    id: root
    objectName: "trendingHero"
    // At most eight titles, in rank order.
    property TitleListModel pages
    // The window's height: the carousel takes at most 72 % of it.
    property real viewHeight: 800
    property bool wide: true
    // The page's tap: the home page opens the title.
    signal openRequested(int index, var title)

    readonly property int count: pages ? pages.count : 0
    // The page shown.
    property int index: 0
    // The shown page's picture has settled: the pages kept ready beside it load theirs only then,
    // so the first picture does not share the network and the decoders with pictures off screen.
    property bool firstPictureSettled: false
    // The shown page's picture has settled and, when it came, has faded fully in. The home page
    // builds its sections below the first screen from then on: built sooner, they would stall
    // the frames of the fade.
    property bool firstPictureShown: false
    // Paging has become likely: the pointer moved over the carousel, an arrow took the keyboard's
    // focus, or a drag or a step began. The carousel never moves on its own, so until then the
    // pages beside the shown one keep their large pictures unloaded; from then on they load as
    // before, ready by the time one slides in.
    property bool pagingLikely: false
    readonly property ListView pager: pager

    height: count === 0 ? 0 : TrendingHeroMetrics.height(width, viewHeight)
    visible: count > 0

    // Moves by delta pages when that page exists.
    function step(delta) {
        const target = index + delta
        if (target < 0 || target >= count)
            return
        pagingLikely = true
        slide.stop()
        slide.from = pager.contentX
        slide.to = pager.originX + target * pager.width
        index = target
        if (Motion.animationsOff)
            pager.contentX = slide.to
        else
            slide.start()
    }
    function jumpTo(page) {
        slide.stop()
        index = page
        pager.positionViewAtIndex(page, ListView.Beginning)
    }

    Connections {
        target: root.pages
        // Another list of titles starts over on the first page, at once.
        function onIdsChanged() {
            if (root.index !== 0)
                root.jumpTo(0)
        }
    }
    onWidthChanged: if (count > 0) jumpTo(index)

    // A pointer resting where the window came up, or under a page that scrolls beneath it, is
    // not one about to page: only a move of its own counts.
    HoverHandler {
        // Where the pointer was first seen over the carousel since it last came in.
        property point cameAt: Qt.point(NaN, NaN)
        onHoveredChanged: if (!hovered) cameAt = Qt.point(NaN, NaN)
        onPointChanged: {
            if (!hovered)
                return
            const at = point.scenePosition
            if (isNaN(cameAt.x))
                cameAt = at
            else if (at.x !== cameAt.x || at.y !== cameAt.y)
                root.pagingLikely = true
        }
    }

    NumberAnimation {
        id: slide
        target: pager
        property: "contentX"
        duration: 300
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1.0, 1.0]
    }

    ListView {
        id: pager
        objectName: "trendingHeroPager"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        boundsBehavior: Flickable.StopAtBounds
        flickDeceleration: 4000
        maximumFlickVelocity: 3000
        // The pages beside the shown one are kept ready, and only those: the view makes every
        // page that starts within the buffer's reach, its end included, so a buffer of a whole
        // width would also make (and load the large picture of) the page two steps on.
        cacheBuffer: Math.max(0, Math.ceil(width) - 1)
        clip: true
        model: root.pages
        onDraggingChanged: if (dragging) root.pagingLikely = true
        onMovementEnded: root.index = Math.max(0, Math.min(root.count - 1, Math.round((contentX - originX) / Math.max(1, width))))

        delegate: Item {
            id: page
            required property int index
            required property var model
            objectName: "trendingHeroPage_" + index
            width: pager.width
            height: pager.height
            readonly property string image: model.image

            // Under a picture that is in and fully faded in, the placeholder is hidden rather than
            // drawn over: the picture covers it (cropped to fill), and in software rendering every
            // covered pixel still costs.
            Rectangle {
                anchors.fill: parent
                color: AppColors.placeholder
                visible: !picture.visible || picture.status !== Image.Ready || picture.opacity < 1
            }
            NetImage {
                id: picture
                objectName: "heroImage"
                anchors.fill: parent
                visible: page.image.length > 0
                url: page.index === root.index || (root.firstPictureSettled && root.pagingLikely) ? page.image : ""
                function noteShown() {
                    if (page.index === root.index
                            && (status === Image.Error || (status === Image.Ready && opacity === 1)))
                        root.firstPictureShown = true
                }
                onStatusChanged: {
                    if (page.index === root.index && (status === Image.Ready || status === Image.Error))
                        root.firstPictureSettled = true
                    noteShown()
                }
                onOpacityChanged: noteShown()
                Component.onCompleted: {
                    if (page.index === root.index && page.image.length === 0) {
                        root.firstPictureSettled = true
                        root.firstPictureShown = true
                    }
                    noteShown()
                }
                // The page's width in logical pixels picks the rendition. The home page fetches the
                // first page's picture ahead of the carousel with the same width
                // (TrendingSection::firstPictureAt).
                paintedWidth: TrendingHeroMetrics.pictureWidth(page.width, Screen.devicePixelRatio)
                opacity: status === Image.Ready ? 1 : 0
                Behavior on opacity {
                    enabled: !Motion.animationsOff
                    NumberAnimation { duration: 300 }
                }
                // Decoded at the page's width, the picture is mostly drawn texel for pixel: then
                // unsmoothed, at a fraction of the cost in software, with the same pixels.
                PictureSampling { image: picture }
            }
            // The shade is clear over the top 22 % of the page, so it covers only the rest: the
            // stops are the page's 22 %, 55 % and 100 % taken over that span, the same colours.
            Rectangle {
                width: parent.width
                y: parent.height * 0.22
                height: parent.height - y
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "#000B0B0A" }
                    GradientStop { position: 0.33 / 0.78; color: "#660B0B0A" }
                    GradientStop { position: 1.0; color: "#F20B0B0A" }
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.openRequested(page.index, page.model)
            }
            Column {
                id: caption
                objectName: "heroCaption"
                x: 48
                width: page.width - 96
                y: page.height - 52 - height
                readonly property real textWidth: Math.min(640, width)

                Rectangle {
                    objectName: "heroBadge"
                    width: badge.implicitWidth + 20
                    height: badge.implicitHeight + 10
                    radius: height / 2
                    color: AppColors.alpha(AppColors.accent, 0.16)
                    border.width: 1
                    border.color: AppColors.alpha(AppColors.accent, 0.4)
                    AppText {
                        id: badge
                        anchors.centerIn: parent
                        text: "#" + (page.index + 1) + " Trending"
                        font: AppTypography.body(12, { weight: 600 })
                        color: AppColors.accent
                    }
                }
                Item { width: 1; height: 14 }
                AppText {
                    objectName: "heroTitle"
                    width: caption.textWidth
                    text: page.model.title
                    font: AppTypography.head(40, { weight: 700, letterSpacing: -1.0 })
                    lineHeightFactor: 1.05
                    color: "white"
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                readonly property string plot: TrendingHeroMetrics.plotText(page.model.plot)
                Item { width: 1; height: 10; visible: plotText.visible }
                AppText {
                    id: plotText
                    objectName: "heroPlot"
                    visible: root.wide && caption.plot.length > 0
                    width: caption.textWidth
                    text: caption.plot
                    font: AppTypography.body(15, { weight: 400 })
                    lineHeightFactor: 1.3
                    color: Qt.rgba(1, 1, 1, 0.78)
                    wrapMode: Text.Wrap
                    maximumLineCount: plotState.expanded ? 12 : 4
                    elide: Text.ElideRight
                    readonly property bool expanded: plotState.expanded
                    HeroPlotState {
                        id: plotState
                        text: caption.plot
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: plotState.toggle()
                    }
                }
                Item { width: 1; height: 10 }
                Row {
                    objectName: "heroMeta"
                    readonly property bool rated: page.model.meanRating > 0
                    readonly property bool dated: page.model.year !== 0
                    SolidIcon {
                        visible: parent.rated
                        anchors.verticalCenter: parent.verticalCenter
                        icon: Icons.solidStar
                        size: 16
                        color: AppColors.brand
                    }
                    Item { visible: parent.rated; width: 5; height: 1 }
                    AppText {
                        objectName: "heroRating"
                        visible: parent.rated
                        text: TrendingHeroMetrics.ratingText(page.model.meanRating)
                        font: AppTypography.body(14)
                        color: "white"
                    }
                    Item { visible: parent.rated; width: 12; height: 1 }
                    AppText {
                        objectName: "heroYear"
                        visible: parent.dated
                        text: String(page.model.year)
                        font: AppTypography.body(14)
                        color: Qt.rgba(1, 1, 1, 0.7)
                    }
                    Item { visible: parent.dated; width: 12; height: 1 }
                    AppText {
                        objectName: "heroType"
                        text: page.model.typeLabel
                        font: AppTypography.body(14)
                        color: Qt.rgba(1, 1, 1, 0.7)
                    }
                }
                Item { width: 1; height: 18 }
                TrendingStreamButton {
                    contentId: page.model.contentId
                    image: page.image
                    title: page.model.title
                }
            }
            PosterActions {
                anchors.fill: parent
                contentId: page.model.contentId
                contentType: page.model.contentType
                title: page.model.title
                posterUrl: page.image
                buttonSize: 34
                iconSize: 16
                playSize: 32
                playIconSize: 15
                inset: 26
                gap: 10
                showPlay: false
            }
        }
    }

    component Arrow: Tactile {
        id: arrow
        property bool allowed: true
        property bool leftSide: false
        width: 44
        height: 44
        focusRadius: 22
        opacity: allowed ? 1 : 0.3
        Accessible.name: leftSide ? "Previous" : "Next"
        Accessible.role: Accessible.Button
        Accessible.ignored: false
        HoverHandler { cursorShape: arrow.allowed ? Qt.PointingHandCursor : Qt.ArrowCursor }
        Rectangle {
            width: 44
            height: 44
            radius: 22
            color: AppColors.alpha(AppColors.sheet, 0.72)
            border.width: 1
            border.color: AppColors.alpha(AppColors.fg, 0.14)
            AppIcon {
                anchors.centerIn: parent
                icon: Icons.chevronRight
                size: 24
                color: AppColors.fg
                rotation: arrow.leftSide ? 180 : 0
            }
        }
    }

    Arrow {
        objectName: "heroPrevious"
        visible: root.count >= 2
        leftSide: true
        x: 14
        y: (root.height - height) / 2
        allowed: root.index !== 0
        onActiveFocusChanged: if (activeFocus) root.pagingLikely = true
        onTap: if (allowed) root.step(-1)
    }
    Arrow {
        objectName: "heroNext"
        visible: root.count >= 2
        x: root.width - 14 - width
        y: (root.height - height) / 2
        allowed: root.index + 1 !== root.count
        onActiveFocusChanged: if (activeFocus) root.pagingLikely = true
        onTap: if (allowed) root.step(1)
    }

    Row {
        objectName: "heroDots"
        visible: root.count >= 2
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.height - 18 - height
        Repeater {
            model: root.count
            Item {
                required property int index
                readonly property bool current: index === root.index
                width: dot.width + 8
                height: 7
                Rectangle {
                    id: dot
                    objectName: "heroDot"
                    x: 4
                    height: 7
                    radius: 3.5
                    width: parent.current ? 20 : 7
                    color: parent.current ? AppColors.accent : AppColors.alpha(AppColors.fg, 0.35)
                    Behavior on width {
                        enabled: !Motion.animationsOff
                        NumberAnimation { duration: 220; easing.type: Easing.OutCubic }
                    }
                    Behavior on color {
                        enabled: !Motion.animationsOff
                        ColorAnimation { duration: 220; easing.type: Easing.OutCubic }
                    }
                }
            }
        }
    }
}
