import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Content

// The media of a loaded title page: its backdrop and, when the trailer link names a YouTube
// video, the trailer playing silently behind it (decoration, not a player), "Play trailer" when
// the viewer's setting keeps it from starting, or "Trailer on YouTube" when no web view can show
// it here. The page keys it by the video (or the title), so each gets a fresh state.
Item {
    id: root
    property string youTubeId
    // The backdrop, laid over the trailer; it fades out once the trailer's page has loaded.
    default property alias backdrop: backdropHolder.data
    readonly property alias hero: hero

    HeroState {
        id: hero
        youTubeId: root.youTubeId
        view: root
    }
    Component.onCompleted: hero.start()

    Loader {
        id: trailerLoader
        objectName: "heroTrailer"
        anchors.fill: parent
        active: hero.shows === "trailer"
        sourceComponent: TrailerView {
            videoId: root.youTubeId
            muted: hero.muted
            onPlaying: hero.onTrailerPlaying()
            onUnavailable: hero.onWindowsTrailerUnavailable()
        }
    }
    Item {
        id: backdropHolder
        anchors.fill: parent
        enabled: false
        opacity: hero.shows === "trailer" && hero.playing ? 0 : 1
        Behavior on opacity {
            enabled: !Motion.animationsOff
            NumberAnimation { duration: 800 }
        }
    }
    GlassButton {
        objectName: "heroMute"
        visible: hero.shows === "trailer" && hero.playing
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        diameter: 40
        iconSize: 18
        glyph: hero.muted ? HeroIcons.speakerMuted : HeroIcons.speakerOn
        label: hero.muted ? "Unmute trailer" : "Mute trailer"
        onTap: hero.toggleMute()
    }
    PlayTrailerButton {
        objectName: "heroPlayTrailer"
        visible: hero.shows === "playButton" || hero.shows === "externalButton"
        external: hero.shows === "externalButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        onTap: external ? hero.openInBrowser() : hero.playTrailer()
    }
}
