import QtQuick
import Quintaro.Theme
import Quintaro.Player

// The buffering read-out over a stream: how ready the buffer is, how much of the copy it holds
// and how fast it fills. Shown while the stream starts or buffers, and with the controls.
Item {
    id: hud
    property PlayerController controller
    property bool starting: false
    readonly property bool buffering: controller && controller.player ? controller.player.buffering : false
    readonly property bool wanted: starting || buffering || (controller !== null && controller.chromeVisible)

    height: 28
    opacity: wanted ? 1 : 0
    Behavior on opacity { enabled: !Motion.animationsOff; NumberAnimation { duration: 200 } }

    Row {
        anchors.right: parent.right
        spacing: 10
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 64; height: 4; radius: 2
            color: Qt.rgba(1, 1, 1, 0.2)
            Rectangle {
                objectName: "bufferReadiness"
                width: parent.width * (hud.controller ? hud.controller.bufferReadiness : 0)
                height: parent.height
                radius: 2
                color: "white"
            }
        }
        AppText {
            objectName: "bufferBytes"
            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
            text: hud.controller ? hud.controller.bufferBytesText : ""
            font: AppTypography.body(12)
            color: Qt.rgba(1, 1, 1, 0.8)
        }
        AppText {
            objectName: "bufferSpeed"
            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
            text: hud.controller ? hud.controller.bufferSpeedText : ""
            font: AppTypography.body(12)
            color: Qt.rgba(1, 1, 1, 0.8)
        }
    }
}
