import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The buttons on a poster: play at the top left; watchlist, watched and download at the top
// right. Marks come from the interactions store and pop when they change.
// A grid shows hundreds of posters while the pointer and the keyboard are on one at a time: the
// buttons are drawn as plain faces (PosterFaces), and their press targets (press look, focus ring,
// keys) are made only while the pointer is over the poster, the keyboard is on one of them or a
// launch runs.
PosterFaces {
    id: root
    property alias contentId: actions.contentId
    property alias contentType: actions.contentType
    property alias title: actions.title
    property alias posterUrl: actions.posterUrl
    property alias runtime: actions.runtime
    readonly property alias busy: actions.busy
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

    controller: PosterActionsController {
        id: actions
        view: root
    }
    HoverHandler {
        id: hover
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

            function enter(back) {
                const stops = root.showPlay ? [playHit, listHit, eyeHit, downloadHit] : [listHit, eyeHit, downloadHit]
                stops[back ? stops.length - 1 : 0].forceActiveFocus(back ? Qt.BacktabFocusReason : Qt.TabFocusReason)
            }
            // The play face's spinner in place of its glyph while a launch runs (the targets stand
            // while it does).
            Loader {
                parent: root.playFace
                anchors.centerIn: parent
                active: actions.busy
                sourceComponent: Spinner {
                    objectName: "overlaySpinner"
                    size: root.playIconSize
                    strokeWidth: 1.8
                    color: AppColors.brand
                }
            }
            // The faces under the targets carry their press look; it is theirs only while the
            // targets stand.
            Component.onDestruction: {
                for (let face = PosterFaces.Play; face <= PosterFaces.Download; ++face)
                    root.setPressScale(face, 1)
            }

            Tactile {
                id: playHit
                visible: root.showPlay
                x: root.inset
                y: root.inset
                width: root.playSize
                height: root.playSize
                pressedScale: 0.9
                focusRadius: width / 2
                onScaleChanged: root.setPressScale(PosterFaces.Play, scale)
                onTap: actions.play()
            }
            // The toggles' rings pop with their faces.
            Item {
                x: root.rightX
                y: root.inset
                width: root.buttonSize
                height: root.buttonSize
                scale: root.listPopScale
                Tactile {
                    id: listHit
                    anchors.fill: parent
                    pressedScale: 0.9
                    focusRadius: width / 2
                    onScaleChanged: root.setPressScale(PosterFaces.Watchlist, scale)
                    onTap: actions.toggleWatchlist()
                }
            }
            Item {
                x: root.rightX
                y: root.inset + root.buttonSize + root.gap
                width: root.buttonSize
                height: root.buttonSize
                scale: root.eyePopScale
                Tactile {
                    id: eyeHit
                    anchors.fill: parent
                    pressedScale: 0.9
                    focusRadius: width / 2
                    onScaleChanged: root.setPressScale(PosterFaces.Watched, scale)
                    onTap: actions.toggleWatched()
                }
            }
            Tactile {
                id: downloadHit
                x: root.rightX
                y: root.inset + 2 * (root.buttonSize + root.gap)
                width: root.buttonSize
                height: root.buttonSize
                pressedScale: 0.9
                focusRadius: width / 2
                onScaleChanged: root.setPressScale(PosterFaces.Download, scale)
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
