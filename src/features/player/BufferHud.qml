import QtQuick
import Quintaro.Theme
import Quintaro.Player

// The read-out while a stream connects or buffers: a headline, a bar of how much of a smooth
// start is buffered, and, with room, the seconds ahead, the cache's speed and the bytes held.
// BufferHudState decides when it shows and what it says; this draws it. It takes no pointer.
Item {
    id: hud
    property PlayerController controller
    property bool connecting: false
    property bool compact: false
    property real fileBytes: 0
    // Another file starts a fresh read-out.
    property string fileKey: ""
    property string shownKey: ""
    readonly property alias readout: hudState

    implicitHeight: card.height
    onFileKeyChanged: {
        if (shownKey !== "" && fileKey !== shownKey)
            hudState.restart()
        shownKey = fileKey
    }

    BufferHudState {
        id: hudState
        controller: hud.controller
        connecting: hud.connecting
        compact: hud.compact
        fileBytes: hud.fileBytes
    }
    Component.onCompleted: hudState.start(controller && controller.player ? controller.player.buffering : false)
    Component.onDestruction: hudState.dispose()

    Rectangle {
        id: card
        objectName: "bufferHudCard"
        visible: hudState.shown
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(320, hud.width)
        height: column.implicitHeight + (hud.compact ? 16 : 24)
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.72)
        Accessible.role: Accessible.StatusBar
        Accessible.name: hudState.headline

        Column {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: hud.compact ? 12 : 16
            anchors.rightMargin: hud.compact ? 12 : 16
            spacing: hud.compact ? 6 : 8

            AppText {
                objectName: "bufferHeadline"
                width: parent.width
                text: hudState.headline
                font: AppTypography.body(hud.compact ? 13 : 14, { weight: 600 })
                color: "white"
            }
            // At the readiness when measured; running without a value otherwise.
            Rectangle {
                id: track
                objectName: "bufferBar"
                width: parent.width
                height: 3
                radius: 1.5
                color: Qt.rgba(1, 1, 1, 0.18)
                clip: true
                readonly property real value: hudState.measured ? hudState.readiness : -1
                Rectangle {
                    objectName: "bufferReadiness"
                    visible: hudState.measured
                    width: track.width * hudState.readiness
                    height: parent.height
                    radius: parent.radius
                    color: AppColors.accent
                }
                Rectangle {
                    id: runner
                    visible: !hudState.measured
                    width: track.width * 0.3
                    height: parent.height
                    radius: parent.radius
                    color: AppColors.accent
                    NumberAnimation on x {
                        running: runner.visible && !Motion.animationsOff
                        loops: Animation.Infinite
                        from: -runner.width
                        to: track.width
                        duration: 1100
                    }
                }
            }
            AppText {
                objectName: "bufferDetail"
                width: parent.width
                visible: text !== ""
                text: hudState.detail
                font: AppTypography.body(12)
                color: Qt.rgba(1, 1, 1, 0.85)
            }
            AppText {
                objectName: "bufferStats"
                width: parent.width
                visible: text !== ""
                text: hudState.stats
                font: AppTypography.body(12)
                color: Qt.rgba(1, 1, 1, 0.7)
            }
        }
    }
}
