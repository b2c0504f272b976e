import QtQuick
import Quintaro.Widgets
import Quintaro.Theme
import Quintaro.Images

// The 98 × 55 picture of a title: its poster from the CDN, else a placeholder with a picture
// icon; a playable one has a dark round badge in the middle. It is drawn only: the row puts a
// press target over it when it can play.
Item {
    id: root
    objectName: "downloadPicture"
    property string poster
    property bool playable: false
    // Bound to another title by the list: a picture that is not at hand is blank at once, not faded.
    property bool recycling: false

    width: 98
    height: 55

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 10
        color: AppColors.placeholder
        clip: true

        AppIcon {
            anchors.centerIn: parent
            visible: image.status !== Image.Ready
            size: 20
            icon: Icons.imageFrame
            color: AppColors.muted
        }
        NetImage {
            id: image
            anchors.fill: parent
            url: root.poster.startsWith("http") ? root.poster : ""
            bucketWidth: 320
            paintedWidth: 98
            opacity: status === Image.Ready ? 1 : 0
            Behavior on opacity {
                enabled: !root.recycling
                NumberAnimation { duration: 180 }
            }
        }
        Rectangle {
            anchors.centerIn: parent
            visible: root.playable
            width: 28
            height: 28
            radius: 14
            color: Qt.rgba(0, 0, 0, 0.6)
            SolidIcon {
                anchors.centerIn: parent
                size: 14
                icon: Icons.solidPlay
                color: "white"
            }
        }
    }
}
