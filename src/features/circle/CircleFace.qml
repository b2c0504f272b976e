import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// The round face of a person or a circle: the picture when the trimmed reference is an http or
// https address (as written: "HTTPS://" is not one), decoded at the painted size; otherwise, and
// when the picture fails, the letter on the placeholder disc. The disc shows while it loads.
Item {
    id: root

    property real diameter: 40
    property var image: null
    // An upper-case initial, drawn as given.
    property string letter

    readonly property string address: image === null || image === undefined ? "" : String(image).trim()
    readonly property bool usable: address.startsWith("http://") || address.startsWith("https://")
    readonly property bool showsLetter: !usable || picture.failed

    implicitWidth: diameter
    implicitHeight: diameter
    width: diameter
    height: diameter

    Rectangle {
        objectName: "circleFaceDisc"
        anchors.fill: parent
        radius: root.diameter / 2
        color: AppColors.placeholder
    }
    AppText {
        objectName: "circleFaceLetter"
        anchors.centerIn: parent
        visible: root.showsLetter
        text: root.letter
        color: AppColors.fg
        font: AppTypography.body(root.diameter * 0.42, { weight: 600 })
    }
    RoundedImage {
        id: picture
        objectName: "circleFacePicture"
        anchors.fill: parent
        radius: root.diameter / 2
        visible: root.usable && !failed
        url: root.usable ? root.address : ""
        paintedWidth: root.diameter
        exactWidth: Math.max(1, Math.round(pixelRatio * root.diameter))
    }
}
