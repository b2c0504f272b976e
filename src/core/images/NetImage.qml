import QtQuick
import Quintaro.Images

// A catalogue image (poster, backdrop, portrait, still) through the app's image cache: fetched
// as the smallest CDN rendition that covers the painted width and decoded at that width. Give it
// a width; it loads nothing while its painted width is 0. Status Image.Error (a failed download,
// an address that is not http or https) leaves it empty for the placeholder beneath it.
Image {
    id: root

    // The image's stored URL as the service sends it.
    property string url
    // The width it is painted at, in logical pixels.
    property real paintedWidth: width
    // A fixed CDN rendition width; 0 picks the smallest that covers the painted width.
    property int bucketWidth: 0
    // Above 0: the URL is fetched as given and decoded this many pixels wide (no bucket).
    property int exactWidth: 0

    // The screen's pixel ratio. It is read on the source below, not on an item: an item's Screen
    // follows its window, and every item leaving a window then walks all the screen's connections.
    readonly property alias pixelRatio: ref.pixelRatio

    fillMode: Image.PreserveAspectCrop
    source: ref.source
    sourceSize.width: ref.decodeWidth

    NetImageSource {
        id: ref
        pixelRatio: Screen.devicePixelRatio
        url: root.url
        bucketWidth: root.bucketWidth
        exactWidth: root.exactWidth
        paintedWidth: root.paintedWidth
    }
}
