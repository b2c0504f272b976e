import QtQuick
import Quintaro.Theme
import Quintaro.Player

// The controls of the picture-in-picture window: play or pause, back to the full window, close.
Item {
    id: pip
    property PlayerController controller
    readonly property bool playing: controller && controller.player ? controller.player.playing : false

    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        onDoubleClicked: pip.controller.exitPip()
    }
    Row {
        anchors.centerIn: parent
        spacing: 12
        opacity: hover.containsMouse ? 1 : 0.0
        visible: pip.visible
        PlayerIconButton {
            objectName: "pipPlayPause"
            label: pip.playing ? "Pause" : "Play"
            onActivated: pip.controller.togglePlayPause()
        }
        PlayerIconButton {
            objectName: "pipRestore"
            label: "Restore"
            onActivated: pip.controller.exitPip()
        }
        PlayerIconButton {
            objectName: "pipClose"
            label: "Close"
            onActivated: { pip.controller.exitPip(); pip.controller.closePlayer() }
        }
    }
}
