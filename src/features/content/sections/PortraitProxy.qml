import QtQuick
import Qt5Compat.GraphicalEffects
import Quintaro.Theme
import Quintaro.Images

// The portrait that flies between the credits and the person page: the departing portrait's
// picture (or initial) on the placeholder colour, clipped to the radius the flight gives it.
Item {
    id: root
    property real radius: 24
    property string photoUrl
    property string initial

    Item {
        id: face
        anchors.fill: parent
        layer.enabled: true
        layer.smooth: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: face.width
                height: face.height
                radius: root.radius
            }
        }
        Rectangle { anchors.fill: parent; color: AppColors.placeholder }
        AppText {
            anchors.centerIn: parent
            visible: root.photoUrl.length === 0 || picture.status === Image.Error
            text: root.initial
            font: AppTypography.head(root.width * 0.3, { weight: 600 })
            color: AppColors.muted
        }
        NetImage {
            id: picture
            anchors.fill: parent
            bucketWidth: 200
            url: root.photoUrl
            visible: status === Image.Ready
        }
    }
}
