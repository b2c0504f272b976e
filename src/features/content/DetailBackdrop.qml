import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Images

// The title's backdrop covering its box, fading in; the placeholder colour while it loads and
// when it fails.
Rectangle {
    id: root
    property string url

    color: AppColors.placeholder
    clip: true

    NetImage {
        id: image
        objectName: "backdropImage"
        anchors.fill: parent
        url: root.url
        // Decoded at the screen's width, not the box's.
        paintedWidth: Window.width
        opacity: status === Image.Ready ? 1 : 0
        Behavior on opacity { enabled: !Motion.animationsOff; NumberAnimation { duration: 250 } }
    }
}
