import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The buttons on a poster: play at the top left; watchlist, watched and download at the top
// right. Marks come from the interactions store and pop when they change.
// A grid shows hundreds of posters while the pointer and the keyboard are on one at a time: the
// buttons are drawn as plain faces, and their press targets (press look, focus ring, keys) are
// made only while the pointer is over the poster, the keyboard is on one of them or a launch
// runs.
Item {
    id: root
    property alias contentId: actions.contentId
    property alias contentType: actions.contentType
    property alias title: actions.title
    property alias posterUrl: actions.posterUrl
    property alias runtime: actions.runtime
    property real buttonSize: 34
    property real iconSize: 16
    property real playSize: 32
    property real playIconSize: 15
    property real inset: 6
    property real gap: 6
    property bool showPlay: true
    readonly property alias busy: actions.busy
    readonly property alias controller: actions
    // The press targets are made.
    readonly property bool live: hover.hovered || keyEntry || keyed || actions.busy

    property bool keyEntry: false
    // The keyboard is on one of the targets (set by them: read through the loader it would
    // depend on its own outcome).
    property bool keyed: false

    // Makes the targets and puts the focus on the first one, or the last one coming back.
    function enter(back) {
        keyEntry = true
        if (targets.item)
            targets.item.enter(back)
        keyEntry = false
    }
    readonly property real rightX: width - inset - buttonSize

    PosterActionsController {
        id: actions
        view: root
    }
    HoverHandler {
        id: hover
    }

    OverlayCircleFace {
        id: playFace
        objectName: "playButton"
        visible: root.showPlay
        x: root.inset
        y: root.inset
        size: root.playSize
        iconSize: root.playIconSize
        glyph: Icons.playCircle
        iconColor: AppColors.brand
        busy: actions.busy
        scale: targets.item ? targets.item.playScale : 1
        OverlayFaceSpinner {
            face: playFace
        }
    }
    OverlayCircleFace {
        id: listFace
        objectName: "watchlistButton"
        readonly property alias value: listPop.value
        readonly property alias t: listPop.t
        x: root.rightX
        y: root.inset
        size: root.buttonSize
        iconSize: root.iconSize
        glyph: actions.inList ? Icons.bookmarkCheck : Icons.bookmarkAdd
        iconColor: AppColors.lerp("white", AppColors.brand, listPop.t)
        scale: listPop.scale * (targets.item ? targets.item.listScale : 1)
        TogglePopCurve {
            id: listPop
            value: actions.inList
            amplitude: 0.18
            animationsOff: Motion.animationsOff
        }
    }
    // Watched: the plain face while unwatched, a teal disc with a teal eye while watched.
    OverlayCircleFace {
        id: eyeFace
        objectName: "watchedButton"
        readonly property alias value: eyePop.value
        readonly property alias t: eyePop.t
        x: root.rightX
        y: root.inset + root.buttonSize + root.gap
        size: root.buttonSize
        iconSize: root.iconSize
        glyph: Icons.eye
        iconColor: actions.watched ? "#5EEAD4" : "white"
        color: actions.watched ? AppColors.alpha("#14B8A6", 0.25) : Qt.rgba(0, 0, 0, 0.5)
        border.color: actions.watched ? AppColors.alpha("#2DD4BF", 0.4) : Qt.rgba(1, 1, 1, 0.15)
        scale: eyePop.scale * (targets.item ? targets.item.eyeScale : 1)
        TogglePopCurve {
            id: eyePop
            value: actions.watched
            amplitude: 0.18
            animationsOff: Motion.animationsOff
        }
    }
    OverlayCircleFace {
        id: downloadFace
        objectName: "downloadButton"
        x: root.rightX
        y: root.inset + 2 * (root.buttonSize + root.gap)
        size: root.buttonSize
        iconSize: root.iconSize
        glyph: Icons.downloadLine
        scale: targets.item ? targets.item.downloadScale : 1
    }

    // Where the keyboard reaches the buttons while their targets are not made: a door before
    // them for Tab and one after them for Shift+Tab. Each makes the targets and hands the focus on
    // to the first or the last, so the keyboard meets the same four stops in the same order. They
    // close once the targets stand, but never while one holds the focus (that an item refuses).
    Item {
        id: frontDoor
        x: root.inset
        y: root.inset
        width: 1
        height: 1
        activeFocusOnTab: !root.live || activeFocus
        onActiveFocusChanged: if (activeFocus) root.enter(false)
    }

    Loader {
        id: targets
        anchors.fill: parent
        active: root.live
        sourceComponent: Item {
            readonly property bool keyed: playHit.activeFocus || listHit.activeFocus || eyeHit.activeFocus
                                          || downloadHit.activeFocus
            onKeyedChanged: root.keyed = keyed
            readonly property real playScale: playHit.scale
            readonly property real listScale: listHit.scale
            readonly property real eyeScale: eyeHit.scale
            readonly property real downloadScale: downloadHit.scale

            function enter(back) {
                const stops = root.showPlay ? [playHit, listHit, eyeHit, downloadHit] : [listHit, eyeHit, downloadHit]
                stops[back ? stops.length - 1 : 0].forceActiveFocus(back ? Qt.BacktabFocusReason : Qt.TabFocusReason)
            }

            Tactile {
                id: playHit
                visible: root.showPlay
                x: playFace.x
                y: playFace.y
                width: playFace.width
                height: playFace.height
                pressedScale: 0.9
                focusRadius: width / 2
                onTap: actions.play()
            }
            // The toggles' rings pop with their faces.
            Item {
                x: listFace.x
                y: listFace.y
                width: listFace.width
                height: listFace.height
                scale: listPop.scale
                Tactile {
                    id: listHit
                    anchors.fill: parent
                    pressedScale: 0.9
                    focusRadius: width / 2
                    onTap: actions.toggleWatchlist()
                }
            }
            Item {
                x: eyeFace.x
                y: eyeFace.y
                width: eyeFace.width
                height: eyeFace.height
                scale: eyePop.scale
                Tactile {
                    id: eyeHit
                    anchors.fill: parent
                    pressedScale: 0.9
                    focusRadius: width / 2
                    onTap: actions.toggleWatched()
                }
            }
            Tactile {
                id: downloadHit
                x: downloadFace.x
                y: downloadFace.y
                width: downloadFace.width
                height: downloadFace.height
                pressedScale: 0.9
                focusRadius: width / 2
                onTap: actions.openDownloadSheet()
            }
        }
    }

    Item {
        id: backDoor
        x: root.rightX
        y: root.inset
        width: 1
        height: 1
        activeFocusOnTab: !root.live || activeFocus
        onActiveFocusChanged: if (activeFocus) root.enter(true)
    }
}
