import QtQuick
import Quintaro.Widgets
import Qt5Compat.GraphicalEffects
import Quintaro.Theme
import Quintaro.Images

// A catalogue image that covers its box, clipped to rounded corners and faded in once loaded.
// While loading or after a failure it draws nothing, so the placeholder beneath shows.
Item {
    id: root
    property string url
    property real radius: 14
    property real paintedWidth: width
    // A fixed CDN rendition width; 0 picks the smallest that covers the painted width.
    property int bucketWidth: 0
    // Above 0: the URL is fetched as given and decoded this many pixels wide (no bucket).
    property int exactWidth: 0
    // Off where a picture belongs to a still backdrop and should simply be there once loaded.
    property bool fadeIn: true
    readonly property bool failed: image.status === Image.Error
    readonly property bool ready: image.status === Image.Ready

    NetImage {
        id: image
        anchors.fill: parent
        url: root.url
        paintedWidth: root.paintedWidth
        bucketWidth: root.bucketWidth
        exactWidth: root.exactWidth
        visible: root.ready
        opacity: root.ready ? 1 : 0
        Behavior on opacity {
            enabled: root.fadeIn && !Motion.animationsOff
            NumberAnimation { duration: 200 }
        }
        layer.enabled: root.ready && root.radius > 0
        layer.smooth: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: image.width
                height: image.height
                radius: root.radius
            }
        }
    }
}
