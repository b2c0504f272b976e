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

    readonly property var iconBack: [["path", { d: "M19 12H5M11 6L5 12L11 18", strokeWidth: "2", strokeLinecap: "round", strokeLinejoin: "round" }]]
    readonly property var iconFit: [["path", { d: "M4 5V19M20 5V19M7.5 12H16.5M10.5 9L7.5 12L10.5 15M13.5 9L16.5 12L13.5 15", strokeWidth: "1.8", strokeLinecap: "round", strokeLinejoin: "round" }]]
    readonly property var iconPip: [["rect", { x: "2.5", y: "4.5", width: "19", height: "15", rx: "2", strokeWidth: "1.6" }],
                                    ["rect", { x: "12", y: "12", width: "7", height: "5", rx: "1", strokeWidth: "1.6" }]]
    readonly property var iconMoon: [["path", { d: "M20 14.5A8 8 0 1 1 9.5 4A6.5 6.5 0 0 0 20 14.5Z", strokeWidth: "1.8", strokeLinejoin: "round" }]]
    readonly property var iconFullscreen: [["path", { d: "M4 9V4H9M15 4H20V9M20 15V20H15M9 20H4V15", strokeWidth: "2", strokeLinecap: "round", strokeLinejoin: "round" }]]
    readonly property var iconKeyboard: [["rect", { x: "2.5", y: "6", width: "19", height: "12", rx: "2", strokeWidth: "1.6" }],
                                         ["path", { d: "M7 14H17M6 10H6.01M10 10H10.01M14 10H14.01M18 10H18.01", strokeWidth: "1.8", strokeLinecap: "round" }]]
    readonly property var iconLockOpen: [["rect", { x: "5", y: "11", width: "14", height: "10", rx: "2", strokeWidth: "1.8" }],
                                         ["path", { d: "M8 11V7A4 4 0 0 1 15.6 5.3", strokeWidth: "1.8", strokeLinecap: "round" }]]
    readonly property var iconLockClosed: [["rect", { x: "5", y: "11", width: "14", height: "10", rx: "2", strokeWidth: "1.8" }],
                                           ["path", { d: "M8 11V7A4 4 0 0 1 16 7V11", strokeWidth: "1.8", strokeLinecap: "round" }]]
    readonly property var iconPlay: [["path", { d: "M7 5.5V18.5L18 12L7 5.5Z", strokeWidth: "2", strokeLinejoin: "round" }]]
    readonly property var iconPause: [["path", { d: "M8 5V19M16 5V19", strokeWidth: "2.5", strokeLinecap: "round" }]]
    readonly property var iconBack10: [["path", { d: "M4.5 12A7.5 7.5 0 1 0 6.7 6.7M4.5 3.5V7.5H8.5", strokeWidth: "1.8", strokeLinecap: "round", strokeLinejoin: "round" }]]
    readonly property var iconForward10: [["path", { d: "M19.5 12A7.5 7.5 0 1 1 17.3 6.7M19.5 3.5V7.5H15.5", strokeWidth: "1.8", strokeLinecap: "round", strokeLinejoin: "round" }]]
    readonly property var iconGear: [["circle", { cx: "12", cy: "12", r: "3", strokeWidth: "1.8" }],
                                     ["path", { d: "M12 2.5V5M12 19V21.5M2.5 12H5M19 12H21.5M5.3 5.3L7 7M17 17L18.7 18.7M5.3 18.7L7 17M17 7L18.7 5.3", strokeWidth: "1.8", strokeLinecap: "round" }]]
    readonly property var iconGauge: [["path", { d: "M4 17A8 8 0 1 1 20 17M12 15L16 9", strokeWidth: "1.8", strokeLinecap: "round" }]]
    readonly property var iconEpisodes: [["rect", { x: "3", y: "8", width: "12", height: "12", rx: "2", strokeWidth: "1.8" }],
                                         ["path", { d: "M9 8V6A2 2 0 0 1 11 4H18A2 2 0 0 1 20 6V13A2 2 0 0 1 18 15H15", strokeWidth: "1.8" }]]
    readonly property var iconTracks: [["rect", { x: "3", y: "5", width: "18", height: "14", rx: "2", strokeWidth: "1.8" }],
                                       ["path", { d: "M7 11H17M7 15H13", strokeWidth: "1.8", strokeLinecap: "round" }]]
    readonly property var iconPrev: [["path", { d: "M15 18L9 12L15 6", strokeWidth: "2", strokeLinecap: "round", strokeLinejoin: "round" }]]
    readonly property var iconNext: [["path", { d: "M9 6L15 12L9 18", strokeWidth: "2", strokeLinecap: "round", strokeLinejoin: "round" }]]

    // A top-bar button: a white stroke icon, on a dark disc when filled; its tooltip after 400 ms.
    component TopButton: Tactile {
        id: top
        property var glyph: []
        property string label
        property string tooltip
        property bool filled: false
        property color color: "white"
        implicitWidth: 40
        implicitHeight: 40
        pressedScale: 0.9
        focusPolicy: Qt.NoFocus
        focusRadius: height / 2
        Accessible.name: label
        AppToolTip {
            visible: tooltip !== "" && topHover.hovered && !controls.covered
            text: tooltip
        }
        HoverHandler { id: topHover }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: top.filled ? Qt.rgba(0, 0, 0, 0.55) : "transparent"
            AppIcon { anchors.centerIn: parent; icon: top.glyph; size: 22; color: top.color }
        }
    }
    // An action of the bottom row: the icon and its label.
    component ActionButton: Tactile {
        id: action
        property var glyph: []
        property string label
        focusPolicy: Qt.NoFocus
        Accessible.name: label
        Row {
            spacing: 8
            padding: 8
            AppIcon { anchors.verticalCenter: parent.verticalCenter; icon: action.glyph; size: 20; color: "white" }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: action.label
                font: AppTypography.body(13, { weight: 600 })
                color: "white"
            }
        }
    }
    component SeekButton: Tactile {
        id: seek
        property var glyph: []
        property string tooltip
        implicitWidth: 56
        implicitHeight: 56
        pressedScale: 0.9
        focusPolicy: Qt.NoFocus
        focusRadius: height / 2
        AppToolTip {
            visible: seekHover.hovered && !controls.covered
            text: tooltip
        }
        HoverHandler { id: seekHover }
        AppIcon { anchors.centerIn: parent; icon: seek.glyph; size: 40; color: "white" }
        AppText {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: 1
            text: "10"
            font: AppTypography.body(11, { weight: 700 })
            color: "white"
        }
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

                // The top bar: Back, the heading across the whole bar, and six buttons.
                Item {
                    id: topBar
                    objectName: "playerTopBar"
                    x: 16
                    y: 12
                    width: parent.width - 32
                    height: 44
                    opacity: overlay.scrubFade
                    enabled: opacity === 1
                    Behavior on opacity { enabled: !Motion.animationsOff; NumberAnimation { duration: 120 } }

                    AppText {
                        objectName: "playerHeading"
                        anchors.centerIn: parent
                        width: Math.max(0, parent.width - 2 * (backButton.width + 16))
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: controls.controller ? controls.controller.heading : ""
                        font: AppTypography.head(17, { weight: 600 })
                        color: "white"
                    }
                    TopButton {
                        id: backButton
                        objectName: "playerBack"
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: controls.iconBack
                        label: "Back"
                        tooltip: "Close the film (Esc)"
                        onTap: controls.controller.closePlayer()
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        TopButton {
                            objectName: "playerFit"
                            glyph: controls.iconFit
                            label: "Fit"
                            tooltip: "Change how it fits"
                            onTap: { controlsState.wake(); controls.controller.cycleFit() }
                        }
                        TopButton {
                            objectName: "playerPip"
                            glyph: controls.iconPip
                            label: "Picture in picture"
                            tooltip: "Picture in picture"
                            onTap: { controlsState.wake(); controls.controller.enterPip() }
                        }
                        TopButton {
                            objectName: "playerSleep"
                            glyph: controls.iconMoon
                            label: "Sleep timer"
                            tooltip: "Sleep timer"
                            color: controls.controller && controls.controller.sleepArmed ? AppColors.brand : "white"
                            signal activated()
                            onActivated: { controlsState.wake(); controls.sleepRequested() }
                            onTap: activated()
                        }
                        TopButton {
                            objectName: "playerFullscreen"
                            glyph: controls.iconFullscreen
                            label: "Full screen"
                            tooltip: "Full screen (F)"
                            onTap: { controlsState.wake(); controls.controller.toggleFullscreen() }
                        }
                        TopButton {
                            objectName: "playerShortcuts"
                            glyph: controls.iconKeyboard
                            label: "Keyboard shortcuts"
                            tooltip: "Keyboard shortcuts (?)"
                            onTap: { controlsState.wake(); controls.shortcutsRequested() }
                        }
                        TopButton {
                            objectName: "playerLock"
                            glyph: controls.iconLockOpen
                            label: "Lock controls"
                            tooltip: "Lock controls"
                            onTap: controlsState.lock()
                        }
                    }
                }

                // The bottom block: the scrubber row, and the actions under it.
                Column {
                    id: bottomBlock
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    anchors.bottomMargin: 8
                    spacing: 2

                    // Position and buffer events reach this row only.
                    Item {
                        id: scrubRow
                        objectName: "playerScrubRow"
                        width: parent.width
                        height: 28
                        readonly property real duration: controls.player ? Math.max(0, controls.player.duration) : 0
                        readonly property real shownFraction: {
                            if (controlsState.scrubbing)
                                return Math.max(0, Math.min(1, controlsState.scrubValue))
                            const p = controls.player ? controls.player.position : 0
                            return duration > 0 ? Math.max(0, Math.min(1, p / duration)) : 0
                        }
                        readonly property real shownPosition: controlsState.scrubbing
                            ? Math.round(controlsState.scrubValue * duration * 1000) / 1000
                            : (controls.player ? controls.player.position : 0)
                        readonly property real bufferedFraction: duration > 0 && controls.player
                            ? Math.max(0, Math.min(1, controls.player.bufferedPosition / duration)) : 0

                        AppText {
                            id: positionText
                            objectName: "playerPosition"
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            text: controlsState.clock(scrubRow.shownPosition)
                            font: AppTypography.body(12, { weight: 600 })
                            color: "white"
                        }
                        AppText {
                            id: remainingText
                            objectName: "playerRemaining"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: controlsState.clock(scrubRow.shownPosition < scrubRow.duration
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
                            readonly property bool dragging: controlsState.scrubbing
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
                                    controlsState.setSliderPressed(true)
                                    controlsState.scrubChange(fractionAt(mouse.x))
                                }
                                onPositionChanged: (mouse) => { if (pressed) controlsState.scrubChange(fractionAt(mouse.x)) }
                                onReleased: (mouse) => {
                                    controlsState.setSliderPressed(false)
                                    controlsState.scrubEnd(fractionAt(mouse.x))
                                }
                                onCanceled: {
                                    // Given up with the pointer still down: nothing is sought.
                                    controlsState.scrubEnd(controlsState.scrubValue)
                                    controlsState.setSliderPressed(false)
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
                        opacity: overlay.scrubFade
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
                            ActionButton {
                                objectName: "playerQuality"
                                visible: controls.controller !== null && controls.controller.qualityLabel !== ""
                                glyph: controls.iconGear
                                label: "Quality"
                                onTap: { controlsState.wake(); controls.qualityRequested() }
                            }
                            ActionButton {
                                objectName: "playerSpeed"
                                readonly property real rate: controls.controller ? controls.controller.rate : 1
                                glyph: controls.iconGauge
                                label: controlsState.isNormalRate(rate)
                                       ? "Speed" : "Speed (" + controlsState.rateLabel(rate) + ")"
                                onTap: { controlsState.wake(); controls.speedRequested() }
                            }
                            ActionButton {
                                objectName: "playerEpisodes"
                                visible: controls.controller !== null && controls.controller.isSeries
                                glyph: controls.iconEpisodes
                                label: "Episodes"
                                onTap: { controlsState.wake(); controls.controller.pickEpisode() }
                            }
                            ActionButton {
                                objectName: "playerTracks"
                                glyph: controls.iconTracks
                                label: "Audio & Subtitles"
                                onTap: { controlsState.wake(); controls.tracksRequested() }
                            }
                            ActionButton {
                                objectName: "playerPrevEpisode"
                                visible: controls.controller !== null && controls.controller.hasPreviousEpisode
                                glyph: controls.iconPrev
                                label: "Prev Ep."
                                onTap: { controlsState.wake(); controls.controller.playPreviousEpisode() }
                            }
                            ActionButton {
                                objectName: "playerNextEpisode"
                                visible: controls.controller !== null && controls.controller.hasNextEpisode
                                glyph: controls.iconNext
                                label: "Next Ep."
                                onTap: { controlsState.wake(); controls.controller.playNextEpisode() }
                            }
                        }
                    }
                }

                // The centre transport: back 10, play / pause, forward 10.
                Row {
                    id: transport
                    objectName: "playerTransport"
                    anchors.centerIn: parent
                    spacing: 36
                    opacity: overlay.scrubFade
                    enabled: opacity === 1
                    Behavior on opacity { enabled: !Motion.animationsOff; NumberAnimation { duration: 120 } }
                    SeekButton {
                        objectName: "playerSeekBack"
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: controls.iconBack10
                        tooltip: "Back 10 seconds (←)"
                        Accessible.name: "Back 10 seconds"
                        onTap: controlsState.seekFromButton(-10)
                    }
                    // Playing events reach this button only.
                    Tactile {
                        id: playButton
                        objectName: "playerPlayPause"
                        readonly property bool playing: controls.player ? controls.player.playing : false
                        implicitWidth: 72
                        implicitHeight: 72
                        pressedScale: 0.92
                        focusPolicy: Qt.NoFocus
                        focusRadius: height / 2
                        Accessible.name: playing ? "Pause" : "Play"
                        AppToolTip {
                            visible: playHover.hovered && !controls.covered
                            text: "Play / pause (Space)"
                        }
                        HoverHandler { id: playHover }
                        onTap: { controls.controller.togglePlayPause(); controlsState.wake() }
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: Qt.rgba(0, 0, 0, 0.55)
                            AppIcon {
                                anchors.centerIn: parent
                                icon: playButton.playing ? controls.iconPause : controls.iconPlay
                                size: 32
                                color: "white"
                            }
                        }
                    }
                    SeekButton {
                        objectName: "playerSeekForward"
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: controls.iconForward10
                        tooltip: "Forward 10 seconds (→)"
                        Accessible.name: "Forward 10 seconds"
                        onTap: controlsState.seekFromButton(10)
                    }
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
            TopButton {
                objectName: "playerUnlock"
                visible: controlsState.locked
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                filled: true
                glyph: controls.iconLockClosed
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
            width: Math.max(fitColumn.implicitWidth + 40, playButton.implicitWidth + 48)
            height: Math.max(fitColumn.implicitHeight + 24, playButton.implicitHeight + 24)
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
