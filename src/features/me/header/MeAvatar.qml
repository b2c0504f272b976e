import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Content.Sections
import Quintaro.Me.ProfileEdit

// The viewer's picture in the amber ring: the initial until (and unless) the picture loads.
Item {
    id: root
    property var user
    readonly property string image: user && user.image ? user.image : ""
    width: 86
    height: 86

    AmberRing { anchors.fill: parent; radius: 22 }
    Rectangle {
        x: 3
        y: 3
        width: 80
        height: 80
        radius: 19
        color: AppColors.placeholder
        AppText {
            objectName: "meAvatarInitial"
            anchors.centerIn: parent
            visible: !picture.ready
            text: root.user ? root.user.initial : "?"
            font: AppTypography.head(30, { weight: 600 })
            color: AppColors.muted
        }
        RoundedImage {
            id: picture
            objectName: "meAvatarPicture"
            anchors.fill: parent
            radius: 19
            visible: root.image.length > 0
            url: visible ? CdnUrls.image(root.image, 240) : ""
            exactWidth: Math.round(Screen.devicePixelRatio * 80)
        }
    }
}
