import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Content.Sections

// The avatar in the profile sheet: the picture (or the initial) in an amber ring, with a camera
// badge; a tap picks a new picture.
Tactile {
    id: root
    property string image
    property string initial
    property bool uploading: false

    readonly property var camera: [
        ["path", { d: "M4 8.5A2 2 0 0 1 6 6.5H8L9.5 4.5H14.5L16 6.5H18A2 2 0 0 1 20 8.5V17A2 2 0 0 1 18 19H6A2 2 0 0 1 4 17Z", strokeLinejoin: "round" }],
        ["circle", { cx: "12", cy: "12.5", r: "3.2" }]
    ]

    width: 98
    height: 98
    pressedScale: 0.95
    focusRadius: 22
    Accessible.name: "Change picture"
    enabled: !uploading

    AmberRing {
        anchors.fill: parent
        radius: 22
    }
    Rectangle {
        id: tile
        x: 3
        y: 3
        width: 92
        height: 92
        radius: 19
        color: AppColors.placeholder
        clip: true

        Spinner {
            anchors.centerIn: parent
            visible: root.uploading
            size: 20
            color: AppColors.muted
        }
        RoundedImage {
            id: picture
            objectName: "portraitPicture"
            anchors.fill: parent
            radius: 19
            visible: !root.uploading && root.image.length > 0
            url: visible ? CdnUrls.image(root.image, 240) : ""
            exactWidth: Math.round(Screen.devicePixelRatio * 92)
        }
        AppText {
            objectName: "portraitInitial"
            anchors.centerIn: parent
            visible: !root.uploading && root.image.length === 0
            text: root.initial
            font: AppTypography.head(32, { weight: 600 })
            color: AppColors.muted
        }
    }
    Rectangle {
        x: parent.width - width + 4
        y: parent.height - height + 4
        width: 30
        height: 30
        radius: 15
        color: AppColors.card
        border.width: 2
        border.color: AppColors.border
        AppIcon { anchors.centerIn: parent; icon: root.camera; size: 14; strokeWidth: 1.9; color: AppColors.fg }
    }
}
