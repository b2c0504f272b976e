import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Player

// The bottom of the player's controls: the scrubber row (position and buffer events reach this
// row only), and the actions under it.
Column {
    id: bar
    property PlayerController controller
    property MpvPlayer player: controller ? controller.player : null
    property PlayerControlsState controlsState
    // 0 while the scrubber is dragged: only its row stays.
    property real scrubFade: 1
    signal qualityRequested()
    signal speedRequested()
    signal tracksRequested()

    readonly property var iconGear: [["circle", { cx: "12", cy: "12", r: "3", strokeWidth: "1.8" }],
                                     ["path", { d: "M12 2.5V5M12 19V21.5M2.5 12H5M19 12H21.5M5.3 5.3L7 7M17 17L18.7 18.7M5.3 18.7L7 17M17 7L18.7 5.3", strokeWidth: "1.8", strokeLinecap: "round" }]]
    readonly property var iconGauge: [["path", { d: "M4 17A8 8 0 1 1 20 17M12 15L16 9", strokeWidth: "1.8", strokeLinecap: "round" }]]
    readonly property var iconEpisodes: [["rect", { x: "3", y: "8", width: "12", height: "12", rx: "2", strokeWidth: "1.8" }],
                                         ["path", { d: "M9 8V6A2 2 0 0 1 11 4H18A2 2 0 0 1 20 6V13A2 2 0 0 1 18 15H15", strokeWidth: "1.8" }]]
    readonly property var iconTracks: [["rect", { x: "3", y: "5", width: "18", height: "14", rx: "2", strokeWidth: "1.8" }],
                                       ["path", { d: "M7 11H17M7 15H13", strokeWidth: "1.8", strokeLinecap: "round" }]]
    readonly property var iconPrev: [["path", { d: "M15 18L9 12L15 6", strokeWidth: "2", strokeLinecap: "round", strokeLinejoin: "round" }]]
    readonly property var iconNext: [["path", { d: "M9 6L15 12L9 18", strokeWidth: "2", strokeLinecap: "round", strokeLinejoin: "round" }]]
    spacing: 2

    // Position and buffer events reach this row only.
    Item {
        id: scrubRow
        objectName: "playerScrubRow"
        width: parent.width
        height: 28
        readonly property real duration: bar.player ? Math.max(0, bar.player.duration) : 0
        readonly property real shownFraction: {
            if (bar.controlsState.scrubbing)
                return Math.max(0, Math.min(1, bar.controlsState.scrubValue))
            const p = bar.player ? bar.player.position : 0
            return duration > 0 ? Math.max(0, Math.min(1, p / duration)) : 0
        }
        readonly property real shownPosition: bar.controlsState.scrubbing
            ? Math.round(bar.controlsState.scrubValue * duration * 1000) / 1000
            : (bar.player ? bar.player.position : 0)
        readonly property real bufferedFraction: duration > 0 && bar.player
            ? Math.max(0, Math.min(1, bar.player.bufferedPosition / duration)) : 0

        AppText {
            id: positionText
            objectName: "playerPosition"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: bar.controlsState.clock(scrubRow.shownPosition)
            font: AppTypography.body(12, { weight: 600 })
            color: "white"
        }
        AppText {
            id: remainingText
            objectName: "playerRemaining"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: bar.controlsState.clock(scrubRow.shownPosition < scrubRow.duration
                                            ? scrubRow.duration - scrubRow.shownPosition : 0)
            font: AppTypography.body(12, { weight: 600 })
            color: Qt.rgba(1, 1, 1, 0.75)
        }
        // The bar never takes the keyboard: every key stays with the player.
        Item {
            id: scrubber
            objectName: "playerScrubber"
            anchors.left: positionText.right
            anchors.right: remainingText.left
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            height: parent.height
            readonly property bool dragging: bar.controlsState.scrubbing
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: scrubber.dragging ? 6 : 4
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.22)
                Rectangle {
                    width: parent.width * scrubRow.bufferedFraction
                    height: parent.height
                    radius: height / 2
                    color: Qt.rgba(1, 1, 1, 0.4)
                }
                Rectangle {
                    width: parent.width * scrubRow.shownFraction
                    height: parent.height
                    radius: height / 2
                    color: AppColors.accent
                }
            }
            Rectangle {
                x: scrubber.width * scrubRow.shownFraction - width / 2
                anchors.verticalCenter: parent.verticalCenter
                width: scrubber.dragging ? 16 : 12
                height: width
                radius: width / 2
                color: AppColors.accent
            }
            MouseArea {
                anchors.fill: parent
                preventStealing: true
                function fractionAt(x) { return Math.max(0, Math.min(1, x / scrubber.width)) }
                onPressed: (mouse) => {
                    bar.controlsState.setSliderPressed(true)
                    bar.controlsState.scrubChange(fractionAt(mouse.x))
                }
                onPositionChanged: (mouse) => { if (pressed) bar.controlsState.scrubChange(fractionAt(mouse.x)) }
                onReleased: (mouse) => {
                    bar.controlsState.setSliderPressed(false)
                    bar.controlsState.scrubEnd(fractionAt(mouse.x))
                }
                onCanceled: {
                    // Given up with the pointer still down: nothing is sought.
                    bar.controlsState.scrubEnd(bar.controlsState.scrubValue)
                    bar.controlsState.setSliderPressed(false)
                }
            }
        }
    }

    // The actions, spread evenly; scaled down as a whole when they do not fit.
    Item {
        id: actionsRow
        objectName: "playerActions"
        width: parent.width
        height: 40
        opacity: bar.scrubFade
        enabled: opacity === 1
        Behavior on opacity { enabled: !Motion.animationsOff; NumberAnimation { duration: 120 } }
        readonly property int count: {
            let n = 0
            for (let i = 0; i < actions.children.length; ++i)
                if (actions.children[i].visible) ++n
            return Math.max(1, n)
        }
        readonly property real needed: {
            let w = 0
            for (let i = 0; i < actions.children.length; ++i)
                if (actions.children[i].visible) w += actions.children[i].implicitWidth
            return w
        }
        readonly property real gap: Math.max(0, (width - needed) / count)
        Row {
            id: actions
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: actionsRow.gap / 2
            spacing: actionsRow.gap
            scale: actionsRow.needed > actionsRow.width ? actionsRow.width / actionsRow.needed : 1
            transformOrigin: Item.Left
            PlayerActionButton {
                objectName: "playerQuality"
                visible: bar.controller !== null && bar.controller.qualityLabel !== ""
                glyph: bar.iconGear
                label: "Quality"
                onTap: { bar.controlsState.wake(); bar.qualityRequested() }
            }
            PlayerActionButton {
                objectName: "playerSpeed"
                readonly property real rate: bar.controller ? bar.controller.rate : 1
                glyph: bar.iconGauge
                label: bar.controlsState.isNormalRate(rate)
                       ? "Speed" : "Speed (" + bar.controlsState.rateLabel(rate) + ")"
                onTap: { bar.controlsState.wake(); bar.speedRequested() }
            }
            PlayerActionButton {
                objectName: "playerEpisodes"
                visible: bar.controller !== null && bar.controller.isSeries
                glyph: bar.iconEpisodes
                label: "Episodes"
                onTap: { bar.controlsState.wake(); bar.controller.pickEpisode() }
            }
            PlayerActionButton {
                objectName: "playerTracks"
                glyph: bar.iconTracks
                label: "Audio & Subtitles"
                onTap: { bar.controlsState.wake(); bar.tracksRequested() }
            }
            PlayerActionButton {
                objectName: "playerPrevEpisode"
                visible: bar.controller !== null && bar.controller.hasPreviousEpisode
                glyph: bar.iconPrev
                label: "Prev Ep."
                onTap: { bar.controlsState.wake(); bar.controller.playPreviousEpisode() }
            }
            PlayerActionButton {
                objectName: "playerNextEpisode"
                visible: bar.controller !== null && bar.controller.hasNextEpisode
                glyph: bar.iconNext
                label: "Next Ep."
                onTap: { bar.controlsState.wake(); bar.controller.playNextEpisode() }
            }
        }
    }
}
