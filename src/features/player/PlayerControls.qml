import QtQuick
import Quintaro.Theme
import Quintaro.Player

// The on-screen controls over the picture: back and the heading on top; the scrubber, play and
// pause, and the view's actions below. They hide after a few quiet seconds while the video plays
// and come back when the pointer moves. Keys reach them through the screen's controls link.
Item {
    id: controls
    property PlayerController controller
    readonly property MpvPlayer player: controller ? controller.player : null
    readonly property bool playing: player ? player.playing : false
    property bool shown: true
    readonly property int hideAfterMs: 3000
    signal shortcutsRequested()
    signal speedRequested()
    signal sleepRequested()

    readonly property var iconBack: [["path", { d: "M15 18L9 12L15 6", strokeWidth: "2", strokeLinecap: "round", strokeLinejoin: "round" }]]
    readonly property var iconPlay: [["path", { d: "M7 5.5V18.5L18 12L7 5.5Z", strokeWidth: "2", strokeLinejoin: "round" }]]
    readonly property var iconPause: [["path", { d: "M8 5V19M16 5V19", strokeWidth: "2.5", strokeLinecap: "round" }]]
    readonly property var iconFullscreen: [["path", { d: "M4 9V4H9M15 4H20V9M20 15V20H15M9 20H4V15", strokeWidth: "2", strokeLinecap: "round", strokeLinejoin: "round" }]]
    readonly property var iconKeyboard: [["rect", { x: "2.5", y: "6", width: "19", height: "12", rx: "2", strokeWidth: "1.6" }],
                                         ["path", { d: "M7 14H17M6 10H6.01M10 10H10.01M14 10H14.01M18 10H18.01", strokeWidth: "1.8", strokeLinecap: "round" }]]
    readonly property var iconMoon: [["path", { d: "M20 14.5A8 8 0 1 1 9.5 4A6.5 6.5 0 0 0 20 14.5Z", strokeWidth: "1.8", strokeLinejoin: "round" }]]
    readonly property var iconPip: [["rect", { x: "2.5", y: "4.5", width: "19", height: "15", rx: "2", strokeWidth: "1.6" }],
                                    ["rect", { x: "12", y: "12", width: "7", height: "5", rx: "1", strokeWidth: "1.6" }]]

    function wake() {
        shown = true
        hideTimer.restart()
    }
    onShownChanged: if (controller) controller.onChromeChanged(shown)
    onVisibleChanged: if (visible) wake()
    Component.onCompleted: if (controller) controller.controlsLink.attach(controls)
    Component.onDestruction: if (controller) controller.controlsLink.detach(controls)

    Connections {
        target: controls.controller ? controls.controller.controlsLink : null
        function onWakeRequested() { controls.wake() }
        function onVolumeStepRequested(step) { controls.controller.changeVolume(step); controls.wake() }
        function onMuteToggleRequested() { controls.controller.toggleMute() }
    }
    Timer {
        id: hideTimer
        interval: controls.hideAfterMs
        onTriggered: if (controls.playing) controls.shown = false
    }
    onPlayingChanged: if (playing) hideTimer.restart(); else shown = true

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        cursorShape: controls.shown ? Qt.ArrowCursor : Qt.BlankCursor
        onPositionChanged: controls.wake()
        onClicked: controls.wake()
        onDoubleClicked: controls.controller.toggleFullscreen()
        // Holding plays at double speed until released.
        pressAndHoldInterval: 400
        onPressAndHold: controls.controller.holdSpeed(true)
        onReleased: controls.controller.holdSpeed(false)
        onCanceled: controls.controller.holdSpeed(false)
        onWheel: (wheel) => controls.controller.changeVolume(wheel.angleDelta.y > 0 ? 0.05 : -0.05)
    }

    Item {
        anchors.fill: parent
        opacity: controls.shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { enabled: !Motion.animationsOff; NumberAnimation { duration: 200 } }

        Rectangle {
            width: parent.width
            height: 96
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.6) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 150
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.7) }
            }
        }

        Row {
            x: 16
            y: 16
            spacing: 12
            PlayerIconButton {
                objectName: "playerBack"
                glyph: controls.iconBack
                Accessible.name: "Back"
                onActivated: controls.controller.closePlayer()
            }
            AppText {
                objectName: "playerHeading"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, controls.width - 200)
                elide: Text.ElideRight
                text: controls.controller ? controls.controller.heading : ""
                font: AppTypography.head(17, { weight: 600 })
                color: "white"
            }
        }

        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 16
            spacing: 10

            Item {
                width: parent.width
                height: 20
                AppText {
                    id: positionText
                    objectName: "playerPosition"
                    anchors.verticalCenter: parent.verticalCenter
                    text: PlayerFormat.clock(controls.player ? controls.player.position : 0)
                    font: AppTypography.body(12, { weight: 600 })
                    color: "white"
                }
                AppText {
                    id: durationText
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: PlayerFormat.clock(controls.player ? controls.player.duration : 0)
                    font: AppTypography.body(12, { weight: 600 })
                    color: Qt.rgba(1, 1, 1, 0.7)
                }
                Item {
                    id: scrubber
                    objectName: "playerScrubber"
                    anchors.left: positionText.right
                    anchors.right: durationText.left
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    height: parent.height
                    readonly property real duration: controls.player ? controls.player.duration : 0
                    readonly property real fraction: duration > 0 ? Math.min(1, controls.player.position / duration) : 0
                    readonly property real buffered: duration > 0 ? Math.min(1, controls.player.bufferedPosition / duration) : 0
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width; height: 4; radius: 2
                        color: Qt.rgba(1, 1, 1, 0.2)
                        Rectangle { width: parent.width * scrubber.buffered; height: parent.height; radius: 2; color: Qt.rgba(1, 1, 1, 0.35) }
                        Rectangle { width: parent.width * scrubber.fraction; height: parent.height; radius: 2; color: AppColors.accent }
                    }
                    Rectangle {
                        x: scrubber.width * scrubber.fraction - width / 2
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12; height: 12; radius: 6
                        color: "white"
                    }
                    MouseArea {
                        anchors.fill: parent
                        onPressed: (mouse) => seekAt(mouse.x)
                        onPositionChanged: (mouse) => { if (pressed) seekAt(mouse.x) }
                        function seekAt(x) {
                            controls.wake()
                            controls.controller.scrubTo(Math.max(0, Math.min(1, x / scrubber.width)))
                        }
                    }
                }
            }

            Item {
                width: parent.width
                height: 40
                Row {
                    spacing: 10
                    PlayerIconButton {
                        objectName: "playerPlayPause"
                        glyph: controls.playing ? controls.iconPause : controls.iconPlay
                        Accessible.name: controls.playing ? "Pause" : "Play"
                        onActivated: { controls.wake(); controls.controller.togglePlayPause() }
                    }
                    PlayerIconButton {
                        objectName: "playerFit"
                        label: controls.controller ? controls.controller.fitLabel : ""
                        onActivated: { controls.wake(); controls.controller.cycleFit() }
                    }
                    AppText {
                        objectName: "playerFitHint"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: text !== ""
                        text: {
                            controls.controller ? controls.controller.fitLabel : ""
                            return controls.controller ? controls.controller.fitHint(controls.width, controls.height) : ""
                        }
                        font: AppTypography.body(12)
                        color: Qt.rgba(1, 1, 1, 0.7)
                    }
                }
                Row {
                    anchors.right: parent.right
                    spacing: 10
                    AppText {
                        objectName: "playerQuality"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: text !== ""
                        text: controls.controller ? controls.controller.qualityLabel : ""
                        font: AppTypography.body(12, { weight: 600 })
                        color: "white"
                    }
                    PlayerIconButton {
                        objectName: "playerSpeed"
                        label: controls.controller && controls.controller.rate !== 1 ? controls.controller.rate + "x" : "1x"
                        onActivated: { controls.wake(); controls.speedRequested() }
                    }
                    PlayerIconButton {
                        objectName: "playerSleep"
                        glyph: controls.iconMoon
                        Accessible.name: "Sleep timer"
                        opacity: controls.controller && controls.controller.sleepArmed ? 1 : 0.8
                        onActivated: controls.sleepRequested()
                    }
                    PlayerIconButton {
                        objectName: "playerShortcuts"
                        glyph: controls.iconKeyboard
                        Accessible.name: "Keyboard shortcuts"
                        onActivated: controls.shortcutsRequested()
                    }
                    PlayerIconButton {
                        objectName: "playerPip"
                        glyph: controls.iconPip
                        Accessible.name: "Picture in picture"
                        onActivated: controls.controller.enterPip()
                    }
                    PlayerIconButton {
                        objectName: "playerFullscreen"
                        glyph: controls.iconFullscreen
                        Accessible.name: "Full screen"
                        onActivated: { controls.wake(); controls.controller.toggleFullscreen() }
                    }
                }
            }
        }
    }
}
