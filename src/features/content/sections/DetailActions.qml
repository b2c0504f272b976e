import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Content.Sections

// The detail page's actions: Stream, Download and (with a trailer link) Trailer, then the
// Watchlist, Watched, List, Like and Share toggles. A pure view: the page gives the marks and
// handles the signals; only the Trailer pill acts by itself.
Column {
    id: root
    property string trailerUrl
    property bool inWatchlist: false
    property bool watched: false
    property bool inList: false
    property bool liked: false
    property bool streamBusy: false

    signal stream()
    signal download()
    signal watchlist()
    signal watchedToggled()
    signal list()
    signal like()
    signal share()

    spacing: 10

    Row {
        id: pills
        width: root.width
        spacing: 8
        readonly property int count: root.trailerUrl.length > 0 ? 3 : 2
        readonly property real pillWidth: (width - (count - 1) * spacing) / count
        ActionPill {
            objectName: "streamPill"
            width: pills.pillWidth
            label: root.streamBusy ? "Loading" : "Stream"
            fill: AppColors.primary
            textColour: AppColors.primaryFg
            bold: true
            enabledAction: !root.streamBusy
            glyph: root.streamBusy ? busyIcon : playIcon
            onActivated: root.stream()
        }
        ActionPill {
            objectName: "downloadPill"
            width: pills.pillWidth
            label: "Download"
            fill: AppColors.accent
            textColour: AppColors.primaryFg
            glyph: downloadIcon
            onActivated: root.download()
        }
        ActionPill {
            objectName: "trailerPill"
            visible: root.trailerUrl.length > 0
            width: pills.pillWidth
            label: "Trailer"
            fill: AppColors.alpha("#FFFFFF", 0.08)
            borderColour: AppColors.alpha("#FFFFFF", 0.22)
            glyph: youTube
            onActivated: TrailerOpener.open(root.trailerUrl)
        }
    }
    Row {
        id: tiles
        width: root.width
        spacing: 8
        readonly property real tileWidth: (width - 4 * spacing) / 5
        ActionTile {
            objectName: "watchlistTile"
            width: tiles.tileWidth
            glyph: Icons.bookmarkAdd
            activeIcon: Icons.bookmarkCheck
            label: "Watchlist"
            active: root.inWatchlist
            onTap: root.watchlist()
        }
        ActionTile {
            objectName: "watchedTile"
            width: tiles.tileWidth
            glyph: Icons.eye
            label: "Watched"
            active: root.watched
            activeColour: "#D9CBA0"
            activeFill: AppColors.alpha("#8A8455", 0.35)
            onTap: root.watchedToggled()
        }
        ActionTile {
            objectName: "listTile"
            width: tiles.tileWidth
            glyph: SectionIcons.squarePlus
            activeIcon: SectionIcons.squareCheck
            label: root.inList ? "In list" : "List"
            active: root.inList
            onTap: root.list()
        }
        ActionTile {
            objectName: "likeTile"
            width: tiles.tileWidth
            glyph: SectionIcons.heart
            label: "Like"
            active: root.liked
            activeColour: AppColors.danger
            activeFill: AppColors.alpha(AppColors.danger, 0.22)
            onTap: root.like()
        }
        ActionTile {
            objectName: "shareTile"
            width: tiles.tileWidth
            glyph: SectionIcons.share
            label: "Share"
            active: false
            onTap: root.share()
        }
    }

    Component { id: playIcon; AppIcon { icon: SectionIcons.play; size: 18; color: AppColors.primaryFg } }
    Component { id: busyIcon; Spinner { size: 16; color: AppColors.primaryFg } }
    Component { id: downloadIcon; AppIcon { icon: Icons.downloadLine; size: 18; color: AppColors.primaryFg } }
    Component { id: youTube; YouTubeGlyph {} }
}
