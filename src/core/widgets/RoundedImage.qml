import QtQuick
import Quintaro.Widgets
import Quintaro.Theme
import Quintaro.Images

// A catalogue image that covers its box, clipped to rounded corners and faded in once loaded.
// While loading or after a failure it draws nothing, so the placeholder beneath shows. The
// corners are cut and the fade drawn by the picture's own material (one node, no layer, mask
// pass or animation object), and the picture is the root: grids of posters cost what plain
// images cost.
RoundedPicture {
    id: root
    property string url
    property real paintedWidth: width
    // A fixed CDN rendition width; 0 picks the smallest that covers the painted width.
    property int bucketWidth: 0
    // Above 0: the URL is fetched as given and decoded this many pixels wide (no bucket).
    property int exactWidth: 0
    // Off where a picture belongs to a still backdrop and should simply be there once loaded.
    property bool fadeIn: true
    readonly property bool failed: image.status === Image.Error
    readonly property bool ready: image.status === Image.Ready
    readonly property alias pixelRatio: image.pixelRatio

    radius: 14
    source: image
    shown: ready
    fadeDuration: fadeIn ? 200 : 0

    // Loads and holds the picture; the root draws its texture.
    NetImage {
        id: image
        anchors.fill: parent
        url: root.url
        paintedWidth: root.paintedWidth
        bucketWidth: root.bucketWidth
        exactWidth: root.exactWidth
        visible: false
    }
}
