import QtQuick
import Quintaro.Content

// The trailer behind the hero's backdrop: a black box until the page has settled, then the web
// view with the wrapper page (loaded only then, so the web engine starts only for a trailer).
Item {
    id: root
    property string videoId
    property bool muted: true
    readonly property alias trailer: trailer

    signal playing()
    signal unavailable()

    WindowsTrailer {
        id: trailer
        videoId: root.videoId
        muted: root.muted
        view: root
        onPlaying: root.playing()
        onUnavailable: root.unavailable()
        onStartedChanged: {
            if (!started)
                return
            const profile = trailer.profile()
            if (profile)
                web.setSource(Qt.resolvedUrl("TrailerWebView.qml"), { trailer: trailer, profile: profile })
        }
    }
    Component.onCompleted: trailer.build()

    Rectangle {
        anchors.fill: parent
        color: "black"
    }
    Loader {
        id: web
        objectName: "trailerWeb"
        anchors.fill: parent
        // Decoration: no click, wheel or key reaches the page.
        enabled: false
    }
}
