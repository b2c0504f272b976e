import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Player

// The centre transport of the player's controls: back 10, play / pause, forward 10.
Row {
    id: bar
    property PlayerController controller
    property MpvPlayer player: controller ? controller.player : null
    property PlayerControlsState controlsState
    property bool covered: false
    // The play button, whose size the fit flash covers.
    readonly property Item playButton: playPause

    readonly property var iconPlay: [["path", { d: "M7 5.5V18.5L18 12L7 5.5Z", strokeWidth: "2", strokeLinejoin: "round" }]]
    readonly property var iconPause: [["path", { d: "M8 5V19M16 5V19", strokeWidth: "2.5", strokeLinecap: "round" }]]
    readonly property var iconBack10: [["path", { d: "M4.5 12A7.5 7.5 0 1 0 6.7 6.7M4.5 3.5V7.5H8.5", strokeWidth: "1.8", strokeLinecap: "round", strokeLinejoin: "round" }]]
    readonly property var iconForward10: [["path", { d: "M19.5 12A7.5 7.5 0 1 1 17.3 6.7M19.5 3.5V7.5H15.5", strokeWidth: "1.8", strokeLinecap: "round", strokeLinejoin: "round" }]]
    spacing: 36
    PlayerSeekButton {
        covered: bar.covered
        objectName: "playerSeekBack"
        anchors.verticalCenter: parent.verticalCenter
        glyph: bar.iconBack10
        tooltip: "Back 10 seconds (←)"
        Accessible.name: "Back 10 seconds"
        onTap: bar.controlsState.seekFromButton(-10)
    }
    // Playing events reach this button only.
    Tactile {
        id: playPause
        objectName: "playerPlayPause"
        readonly property bool playing: bar.player ? bar.player.playing : false
        implicitWidth: 72
        implicitHeight: 72
        pressedScale: 0.92
        focusPolicy: Qt.NoFocus
        focusRadius: height / 2
        Accessible.name: playing ? "Pause" : "Play"
        AppToolTip {
            visible: playHover.hovered && !bar.covered
            text: "Play / pause (Space)"
        }
        HoverHandler { id: playHover }
        onTap: { bar.controller.togglePlayPause(); bar.controlsState.wake() }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Qt.rgba(0, 0, 0, 0.55)
            AppIcon {
                anchors.centerIn: parent
                icon: playPause.playing ? bar.iconPause : bar.iconPlay
                size: 32
                color: "white"
            }
        }
    }
    PlayerSeekButton {
        covered: bar.covered
        objectName: "playerSeekForward"
        anchors.verticalCenter: parent.verticalCenter
        glyph: bar.iconForward10
        tooltip: "Forward 10 seconds (→)"
        Accessible.name: "Forward 10 seconds"
        onTap: bar.controlsState.seekFromButton(10)
    }
}
