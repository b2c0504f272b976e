import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A 36 px round avatar: the picture when its trimmed address is http(s), else the initial.
Rectangle {
    id: root
    property string name
    property var image: null

    readonly property string address: image ? String(image).trim() : ""
    readonly property bool usable: /^https?:\/\//i.test(address)

    width: 36
    height: 36
    radius: 18
    color: AppColors.control

    AppText {
        objectName: "avatarInitial"
        anchors.centerIn: parent
        visible: !root.usable || picture.failed
        text: root.name.length > 0 ? root.name.charAt(0).toUpperCase() : "?"
        font: AppTypography.body(12, { weight: 600 })
    }
    RoundedImage {
        id: picture
        anchors.fill: parent
        radius: 18
        visible: root.usable && !failed
        url: root.usable ? root.address : ""
        paintedWidth: 36
    }
}
