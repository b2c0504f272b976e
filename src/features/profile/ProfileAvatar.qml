import QtQuick
import Quintaro.Profile
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Widgets

// A 104 px circle in a 3 px brand ring, 3 px apart: the picture when the image is an http(s)
// address, else (and while it fails) the initial of the name.
Item {
    id: root
    property string name
    property string image

    readonly property bool hasPicture: image.startsWith("http")
    width: 104
    height: 104

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 3
        border.color: AppColors.brand
    }
    Rectangle {
        id: face
        x: 6
        y: 6
        width: parent.width - 12
        height: width
        radius: width / 2
        color: AppColors.placeholder

        AppText {
            objectName: "avatarInitial"
            anchors.centerIn: parent
            visible: !root.hasPicture || picture.failed
            text: ProfileSections.initialOf(root.name)
            font: AppTypography.head(36, { weight: 600 })
            color: AppColors.muted
        }
        RoundedImage {
            id: picture
            objectName: "avatarPicture"
            anchors.fill: parent
            radius: width / 2
            url: root.hasPicture ? root.image : ""
            exactWidth: Math.round(Screen.devicePixelRatio * 104)
        }
    }
}
