import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The buttons on a poster: play at the top left; watchlist, watched and download at the top
// right. Marks come from the interactions store and pop when they change.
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

    PosterActionsController {
        id: actions
        view: root
    }

    OverlayCircleButton {
        objectName: "playButton"
        visible: root.showPlay
        x: root.inset
        y: root.inset
        size: root.playSize
        iconSize: root.playIconSize
        glyph: Icons.playCircle
        iconColor: AppColors.brand
        busy: actions.busy
        onTap: actions.play()
    }

    Column {
        x: root.width - root.inset - width
        y: root.inset
        spacing: root.gap

        TogglePop {
            id: listPop
            objectName: "watchlistButton"
            value: actions.inList
            amplitude: 0.18
            width: root.buttonSize
            height: root.buttonSize
            OverlayCircleButton {
                size: root.buttonSize
                iconSize: root.iconSize
                glyph: actions.inList ? Icons.bookmarkCheck : Icons.bookmarkAdd
                iconColor: AppColors.lerp("white", AppColors.brand, listPop.t)
                onTap: actions.toggleWatchlist()
            }
        }
        TogglePop {
            id: eyePop
            objectName: "watchedButton"
            value: actions.watched
            amplitude: 0.18
            width: root.buttonSize
            height: root.buttonSize
            WatchedEye {
                watched: actions.watched
                size: root.buttonSize
                iconSize: root.iconSize
                onTap: actions.toggleWatched()
            }
        }
        OverlayCircleButton {
            objectName: "downloadButton"
            size: root.buttonSize
            iconSize: root.iconSize
            glyph: Icons.downloadLine
            onTap: actions.openDownloadSheet()
        }
    }
}
