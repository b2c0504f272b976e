import QtQuick
import QtQuick.Controls.Basic
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Player

// The controls over the picture: the top bar, the centre transport, the scrubber and the actions
// row, which hide after a few quiet seconds of play and come back when the pointer moves; the
// unlock button while locked; and the seek pill, the seek flash and the fit flash, which keep
// their own rules. Player events reach only the scrubber row, the play button and the spinner.
// The rules live in PlayerControlsState; this draws it and hands it the pointer.
Item {
    id: controls
    property PlayerController controller
    property MpvPlayer player: controller ? controller.player : null
    readonly property bool shown: controlsState.shown
    // A window shrunk below both bounds shows the bare picture and takes no gesture.
    readonly property bool gated: width < 460 && height < 320
    // True while something of the screen lies over the controls (a panel): no tooltip of theirs
    // shows through it.
    property bool covered: false
    signal shortcutsRequested()
    signal speedRequested()
    signal sleepRequested()
    signal qualityRequested()
    signal tracksRequested()

    PlayerControlsState {
        id: controlsState
        controller: controls.controller
        player: controls.player
        fitLabel: controls.controller ? controls.controller.fitLabel : ""
    }
    Component.onCompleted: controlsState.start()
    onShownChanged: if (!gated) controlsState.applyPointer(controls)
    Component.onDestruction: controlsState.dispose()

    function kindOf(device) {
        if (!device)
            return PlayerControlsState.OtherPointer
        if (device.type === PointerDevice.TouchScreen)
            return PlayerControlsState.Touch
        if (device.type === PointerDevice.Mouse || device.type === PointerDevice.TouchPad)
            return PlayerControlsState.Mouse
        return PlayerControlsState.OtherPointer
    }

    component Flash: Rectangle {
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.7)
    }
    // Press and hold for double speed: a passive pointer handler that only watches, feeding the
    // area's recognizer; the area's tap asks tookRelease() before it counts.
    component HoldArea: PointHandler {
        id: holdArea
        property PlayerControlsState controls
        property bool holds: true
        property int held: -1
        readonly property HoldToSpeed recognizer: HoldToSpeed {
            controls: holdArea.controls
            enabled: holdArea.holds
        }
        acceptedButtons: Qt.AllButtons
        function tookRelease() { return recognizer.tookRelease() }
        function release() { recognizer.release() }
        onActiveChanged: {
            if (active) {
                held = point.id
                const touch = point.device && point.device.type === PointerDevice.TouchScreen
                recognizer.press(point.id, touch ? Qt.LeftButton : point.pressedButtons,
                                 point.position.x, point.position.y)
            } else if (held !== -1) {
                const id = held
                held = -1
                recognizer.lift(id)
            }
        }
        onPointChanged: if (active) recognizer.move(point.id, point.position.x, point.position.y)
    }
    // A vertical touch drag sets the volume (right half only; the state decides).
    component VolumeDrag: DragHandler {
        id: volumeDrag
        signal began()
        property real lastY: 0
        target: null
        xAxis.enabled: false
        acceptedDevices: PointerDevice.TouchScreen
        onActiveChanged: {
            if (!active)
                return
            controlsState.noteDragOrigin(centroid.pressPosition.y, PlayerControlsState.Touch)
            lastY = centroid.position.y
            began()
        }
        onCentroidChanged: {
            if (!active)
                return
            const y = centroid.position.y
            controlsState.volumeDrag(centroid.position.x, y - lastY, surface.width, surface.height)
            lastY = y
        }
    }

    // The pointer over the whole surface: hidden with the controls, the arrow while they show.
    // An item's own cursor, below everything: the window takes it up at once, also under a
    // pointer that stays still while the picture redraws every frame, where a pointer handler's
    // cursor waited for the next move.
    MouseArea {
        objectName: "playerCursorArea"
        anchors.fill: parent
        enabled: !controls.gated
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        cursorShape: controlsState.shown ? Qt.ArrowCursor : Qt.BlankCursor
    }

    Item {
        id: surface
        anchors.fill: parent
        visible: !controls.gated
        enabled: !controls.gated

        // The pointer: moves wake the controls.
        HoverHandler {
            id: hoverHandler
            onPointChanged: if (hovered) controlsState.hover(point.position.x, point.position.y)
        }
        // The wheel sets the volume over the whole surface, shown or hidden.
        WheelHandler {
            target: null
            enabled: !controlsState.locked
            onWheel: (event) => controlsState.wheel(event.pixelDelta.y, event.angleDelta.y)
        }

        // 1. The picture: taps (a touch tap shows or hides), double taps, slides, holds.
        Item {
            id: picture
            objectName: "playerPictureLayer"
            anchors.fill: parent
            // Under the shown, unlocked surface the scrim takes the gestures in its place.
            readonly property bool covered: chrome.up && !controlsState.locked
            TapHandler {
                enabled: !picture.covered
                onPressedChanged: if (pressed) controlsState.notePointer(controls.kindOf(point.device))
                onTapped: (eventPoint) => {
                    if (pictureHold.tookRelease())
                        return
                    controlsState.pointerTap(eventPoint.position.x, eventPoint.position.y,
                                             controls.kindOf(eventPoint.device), false, picture.width)
                }
            }
            HoldArea {
                id: pictureHold
                controls: controlsState
                holds: !controlsState.locked && !picture.covered
            }
            VolumeDrag {
                enabled: !controlsState.locked && !picture.covered
                onBegan: pictureHold.release()
            }
            DragHandler {
                target: null
                yAxis.enabled: false
                enabled: !controlsState.locked && !picture.covered
                acceptedDevices: PointerDevice.TouchScreen
                onActiveChanged: {
                    if (active)
                        pictureHold.release()
                    if (active)
                        controlsState.slideStart(centroid.pressPosition.x, PlayerControlsState.Touch)
                    else
                        controlsState.slideEnd()
                }
                onCentroidChanged: if (active) controlsState.slideUpdate(centroid.position.x, surface.width)
                onCanceled: controlsState.slideCancel()
            }
        }

        // 2. Buffering: its own rule, whatever the chrome does.
        Rectangle {
            objectName: "playerBuffering"
            anchors.centerIn: parent
            width: 56
            height: 56
            radius: 28
            color: Qt.rgba(0, 0, 0, 0.55)
            visible: controls.player !== null && controls.player.buffering
                     && !controlsState.sliding && !controlsState.scrubbing
            Spinner {
                anchors.centerIn: parent
                size: 28
                strokeWidth: 2.5
                color: AppColors.accent
            }
        }

        // 3. The chrome: the full surface, or the unlock button while locked.
        Item {
            id: chrome
            objectName: "playerChrome"
            anchors.fill: parent
            readonly property bool up: controlsState.shown && !controlsState.sliding
            opacity: up ? 1 : 0
            enabled: up
            visible: opacity > 0
            Behavior on opacity { enabled: !Motion.animationsOff; NumberAnimation { duration: 200 } }

            Item {
                id: overlay
                anchors.fill: parent
                visible: !controlsState.locked

                // The scrim takes the picture's gestures; a touch tap on it hides the surface.
                Item {
                    id: scrim
                    anchors.fill: parent
                    Rectangle {
                        anchors.fill: parent
                        gradient: Gradient {
                            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.6) }
                            GradientStop { position: 0.22; color: Qt.rgba(0, 0, 0, 0.12) }
                            GradientStop { position: 0.65; color: Qt.rgba(0, 0, 0, 0.12) }
                            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.75) }
                        }
                    }
                    TapHandler {
                        onPressedChanged: if (pressed) controlsState.notePointer(controls.kindOf(point.device))
                        onTapped: (eventPoint) => {
                            if (scrimHold.tookRelease())
                                return
                            controlsState.pointerTap(eventPoint.position.x, eventPoint.position.y,
                                                     controls.kindOf(eventPoint.device), true, scrim.width)
                        }
                    }
                    HoldArea {
                        id: scrimHold
                        controls: controlsState
                        holds: !controlsState.locked && chrome.up
                    }
                    VolumeDrag {
                        onBegan: scrimHold.release()
                    }
                    DragHandler {
                        target: null
                        yAxis.enabled: false
                        acceptedDevices: PointerDevice.TouchScreen
                        onActiveChanged: {
                            if (active)
                                scrimHold.release()
                            if (active)
                                controlsState.slideStart(centroid.pressPosition.x, PlayerControlsState.Touch)
                            else
                                controlsState.slideEnd()
                        }
                        onCentroidChanged: if (active) controlsState.slideUpdate(centroid.position.x, surface.width)
                        onCanceled: controlsState.slideCancel()
                    }
                }

                // While the scrubber is dragged only its row stays.
                readonly property real scrubFade: controlsState.scrubbing ? 0 : 1

                PlayerTopBar {
                    objectName: "playerTopBar"
                    x: 16
                    y: 12
                    width: parent.width - 32
                    height: 44
                    controller: controls.controller
                    controlsState: controlsState
                    covered: controls.covered
                    opacity: overlay.scrubFade
                    enabled: opacity === 1
                    Behavior on opacity { enabled: !Motion.animationsOff; NumberAnimation { duration: 120 } }
                    onSleepRequested: controls.sleepRequested()
                    onShortcutsRequested: controls.shortcutsRequested()
                }

                PlayerBottomBar {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    anchors.bottomMargin: 8
                    controller: controls.controller
                    player: controls.player
                    controlsState: controlsState
                    scrubFade: overlay.scrubFade
                    onQualityRequested: controls.qualityRequested()
                    onSpeedRequested: controls.speedRequested()
                    onTracksRequested: controls.tracksRequested()
                }

                PlayerTransport {
                    id: transport
                    objectName: "playerTransport"
                    anchors.centerIn: parent
                    controller: controls.controller
                    player: controls.player
                    controlsState: controlsState
                    covered: controls.covered
                    opacity: overlay.scrubFade
                    enabled: opacity === 1
                    Behavior on opacity { enabled: !Motion.animationsOff; NumberAnimation { duration: 120 } }
                }

                // The level column: shows with every volume change, 1.4 s past the last one.
                LevelColumn {
                    objectName: "playerLevelColumn"
                    readonly property bool awake: controlsState.volume.levelsAwake && !controlsState.scrubbing
                    anchors.right: parent.right
                    anchors.rightMargin: 18
                    y: 54
                    value: controlsState.volume.value
                    levelHandler: (level) => controlsState.volume.setFromColumn(level)
                    opacity: awake ? 1 : 0
                    enabled: awake
                    visible: opacity > 0
                    Behavior on opacity {
                        enabled: !Motion.animationsOff
                        NumberAnimation { duration: 220; easing.type: Easing.OutCubic }
                    }
                }
            }

            // Locked: one button at the right edge, which gives the surface back.
            PlayerTopButton {
                objectName: "playerUnlock"
                covered: controls.covered
                visible: controlsState.locked
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                filled: true
                glyph: [["rect", { x: "5", y: "11", width: "14", height: "10", rx: "2", strokeWidth: "1.8" }],
                        ["path", { d: "M8 11V7A4 4 0 0 1 16 7V11", strokeWidth: "1.8", strokeLinecap: "round" }]]
                label: "Unlock controls"
                onTap: controlsState.unlock()
            }
        }

        // 4. The seek pill: the target, and how far it is from where the film is.
        Flash {
            objectName: "playerSeekPill"
            anchors.centerIn: parent
            visible: controlsState.pillShown
            width: pillColumn.implicitWidth + 40
            height: pillColumn.implicitHeight + 24
            Column {
                id: pillColumn
                anchors.centerIn: parent
                spacing: 2
                AppText {
                    objectName: "playerSeekPillClock"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: controlsState.clock(controlsState.pillTarget)
                    font: AppTypography.head(28, { weight: 700 })
                    color: "white"
                }
                AppText {
                    objectName: "playerSeekPillDelta"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: {
                        if (!controlsState.pillShown)
                            return ""
                        const reference = controlsState.pillAgainstPosition
                            ? (controls.player ? controls.player.position : 0) : controlsState.slideOrigin
                        return controlsState.signedDelta(controlsState.pillTarget - reference)
                    }
                    font: AppTypography.body(13, { weight: 600 })
                    color: Qt.rgba(1, 1, 1, 0.8)
                }
            }
        }

        // 5. The seek flash: the run of seconds the transport or double taps have added up.
        Flash {
            objectName: "playerSeekFlash"
            readonly property int run: controlsState.flashRun
            visible: run !== 0
            width: flashText.implicitWidth + 32
            height: flashText.implicitHeight + 20
            anchors.verticalCenter: parent.verticalCenter
            x: parent.width / 2 + (run < 0 ? -1 : 1) * 0.6 * parent.width / 2 - width / 2
            AppText {
                id: flashText
                objectName: "playerSeekFlashText"
                anchors.centerIn: parent
                text: parent.run > 0 ? "+" + parent.run + "s" : parent.run + "s"
                font: AppTypography.head(20, { weight: 700 })
                color: "white"
            }
        }

        // 6. The fit flash: the new fit's name (and its hint) for a moment after a change. It
        // sits over the play button, so its box is opaque and at least as large as that button
        // with a margin: nothing of the transport shows through or around its label.
        Flash {
            id: fitFlash
            objectName: "playerFitFlash"
            anchors.centerIn: parent
            visible: controlsState.fitFlash !== ""
            color: Qt.rgba(0.05, 0.05, 0.06, 1)
            width: Math.max(fitColumn.implicitWidth + 40, transport.playButton.implicitWidth + 48)
            height: Math.max(fitColumn.implicitHeight + 24, transport.playButton.implicitHeight + 24)
            opacity: controlsState.fitFading ? 0 : 1
            Behavior on opacity { enabled: !Motion.animationsOff; NumberAnimation { duration: 200 } }
            onOpacityChanged: if (opacity === 0 && controlsState.fitFading) controlsState.fitFadeEnded()
            Column {
                id: fitColumn
                anchors.centerIn: parent
                spacing: 2
                AppText {
                    objectName: "playerFitFlashLabel"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: controlsState.fitFlash
                    font: AppTypography.head(22, { weight: 700 })
                    color: "white"
                }
                AppText {
                    objectName: "playerFitFlashHint"
                    readonly property string hint: {
                        if (!controls.controller || controlsState.fitFlash === "")
                            return ""
                        controls.controller.fitLabel
                        return controls.controller.fitHint(controls.width, controls.height)
                    }
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: hint !== ""
                    text: hint
                    font: AppTypography.body(13)
                    color: Qt.rgba(1, 1, 1, 0.8)
                }
            }
        }

        // 7. Held for double speed: the rate the screen plays at, so 2x once it took the hold.
        Flash {
            objectName: "playerHoldBadge"
            visible: controlsState.holding
            anchors.horizontalCenter: parent.horizontalCenter
            y: 72
            width: holdRow.implicitWidth + 28
            height: holdRow.implicitHeight + 14
            Row {
                id: holdRow
                anchors.centerIn: parent
                spacing: 6
                AppText {
                    id: holdText
                    objectName: "playerHoldRate"
                    anchors.verticalCenter: parent.verticalCenter
                    text: controlsState.rateLabel(controls.controller ? controls.controller.rate : 2.0)
                    font: AppTypography.body(14, { weight: 700 })
                    color: "white"
                }
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: [["path", { d: "M5 6L12 12L5 18ZM12 6L19 12L12 18Z", strokeWidth: "1.6", strokeLinejoin: "round" }]]
                    size: 16
                    color: "white"
                }
            }
        }

        // 8. The drag meter: the level flash while the chrome cannot show its own column; boxed,
        // with the number, while the controls are hidden.
        LevelColumn {
            objectName: "playerDragMeter"
            visible: controlsState.volume.flashing && !controlsState.sliding
                     && (!controlsState.shown || controlsState.locked || controlsState.scrubbing)
            boxed: !controlsState.shown
            anchors.right: parent.right
            anchors.rightMargin: controlsState.shown ? 18 : 8
            y: controlsState.shown ? 54 : 40
            value: controlsState.volume.flashValue
        }
    }
}
