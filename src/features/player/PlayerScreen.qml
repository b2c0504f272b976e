import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Player

// The player over the whole window: the picture (or the spinner while the stream starts, or the
// error view), the buffering read-out over a stream, the on-screen controls, the
// picture-in-picture controls, the player's panels and its keys. Everything it shows comes from
// its PlayerController.
Rectangle {
    id: root
    objectName: "PlayerScreen"
    color: "black"
    focus: true
    // The page itself takes no keys: whoever hands it the focus hands it to the player's keys.
    onActiveFocusChanged: if (activeFocus) keys.forceActiveFocus()

    property PlayerController controller
    readonly property MpvPlayer player: controller ? controller.player : null
    readonly property bool ready: controller ? controller.ready : false
    readonly property string error: controller ? controller.error : ""
    // Bumped on every change of the controller's view state, for the picture's geometry.
    property int revision: 0
    readonly property Item video: videoLoader.item

    Connections {
        target: root.controller
        function onViewChanged() { root.revision++ }
        function onPanelRequested(panel) {
            if (panel === "speed")
                panels.open(speedPanel, 210)
            else if (panel === "shortcuts")
                panels.open(shortcutsPanel, 440)
            else if (panel === "sleep")
                panels.open(sleepPanel, 210)
            else if (panel === "tracks")
                panels.openTracks(tracksPanel, root.controller)
            else if (panel === "quality")
                panels.open(qualityPanel, 440)
            else if (panel === "keys")
                keyTimer.restart()
        }
    }
    // After the next frame: picture-in-picture changes hand the keys back to the player.
    Timer { id: keyTimer; interval: 16; onTriggered: keys.forceActiveFocus() }

    Spinner {
        objectName: "playerSpinner"
        anchors.centerIn: parent
        size: 26
        strokeWidth: 2
        color: "white"
        visible: root.controller !== null && !root.ready && root.error === ""
    }

    Item {
        id: pictureBox
        anchors.fill: parent
        clip: true
        visible: root.ready && root.error === ""
        readonly property rect box: {
            root.revision
            return root.controller ? root.controller.pictureRect(width, height) : Qt.rect(0, 0, width, height)
        }
        // One picture, and one render context, for the player's whole life: an episode switch,
        // an error and its retry keep it (hidden under the error view). Freeing it makes the
        // engine take its video down with the window waiting; that happens once, at the close.
        Loader {
            id: videoLoader
            active: root.ready
            x: pictureBox.box.x
            y: pictureBox.box.y
            width: pictureBox.box.width
            height: pictureBox.box.height
            sourceComponent: root.controller && root.controller.softwareRender ? softwareVideo : openGLVideo
        }
    }
    Component {
        id: openGLVideo
        MpvVideoItem {
            objectName: "playerVideo"
            player: root.player
            onErrorChanged: if (error !== "") root.controller.videoFailed(error)
            onFrameDrawn: root.controller.notePictureShown(drawnSize.width, drawnSize.height)
        }
    }
    Component {
        id: softwareVideo
        MpvSoftwareItem {
            objectName: "playerVideo"
            player: root.player
            onErrorChanged: if (error !== "") root.controller.videoFailed(error)
            onFrameDrawn: root.controller.notePictureShown(drawnSize.width, drawnSize.height)
        }
    }

    // The subtitle text, drawn by the app in the viewer's style (the engine draws none). Plain
    // text only: a cue's markup is shown as written and nothing it names is ever fetched.
    Item {
        id: subtitleView
        objectName: "playerSubtitleView"
        anchors.fill: parent
        visible: root.ready && root.error === "" && !(root.controller && root.controller.inPip)
        readonly property rect padding: {
            root.revision
            return root.controller ? root.controller.subsPadding : Qt.rect(24, 0, 24, 116)
        }
        property real bottomMargin: padding.height
        Behavior on bottomMargin {
            NumberAnimation { duration: root.controller ? root.controller.subsMarginMs : 200; easing.type: Easing.OutCubic }
        }
        Rectangle {
            objectName: "playerSubtitleBackground"
            visible: subtitleText.visible
            color: Qt.rgba(0, 0, 0, root.controller ? root.controller.subBackgroundOpacity : 0.7)
            radius: 4
            width: subtitleText.contentWidth + 20
            height: subtitleText.contentHeight + 8
            x: subtitleText.x + (subtitleText.width - subtitleText.contentWidth) / 2 - 10
            y: subtitleText.y + subtitleText.height - subtitleText.contentHeight - 4
        }
        Text {
            id: subtitleText
            objectName: "playerSubtitleText"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: subtitleView.padding.x
            anchors.rightMargin: subtitleView.padding.width
            anchors.bottomMargin: subtitleView.bottomMargin
            visible: root.controller !== null && root.controller.subsVisible && text !== ""
            text: root.player ? root.player.subText : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: root.controller ? root.controller.subColor : "white"
            font.family: AppTypography.body(14).family
            font.pixelSize: root.controller ? root.controller.subFontSize : 34
            font.weight: 500
            font.letterSpacing: 0
            font.wordSpacing: 0
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.4
        }
    }

    BufferHud {
        objectName: "playerBufferHud"
        x: 16
        y: 66
        width: parent.width - 32
        visible: root.controller !== null && root.controller.bufferHudShown
        controller: root.controller
        connecting: !root.ready
        compact: controlsLoader.item !== null && controlsLoader.item.shown
        fileBytes: {
            root.revision
            return root.controller ? root.controller.fileBytes : 0
        }
        fileKey: root.controller ? root.controller.fileKey : ""
    }

    // The controls exist only while the picture plays: not while starting, on an error or in
    // picture-in-picture, so the link then reaches nothing.
    Loader {
        id: controlsLoader
        anchors.fill: parent
        active: root.controller !== null && root.controller.controlsShown
        sourceComponent: PlayerControls {
            objectName: "playerControls"
            controller: root.controller
            covered: panels.current !== null
            onShortcutsRequested: panels.open(shortcutsPanel, 440)
            onSpeedRequested: panels.open(speedPanel, 210)
            onSleepRequested: root.controller.pickSleepTimer()
            onTracksRequested: root.controller.pickTracks()
            onQualityRequested: root.controller.pickQuality()
        }
    }

    // The picture-in-picture controls exist only while the window is in that mode.
    Loader {
        anchors.fill: parent
        active: root.controller !== null && root.controller.inPip
        sourceComponent: PipControls {
            objectName: "playerPipControls"
            controller: root.controller
            onCloseRequested: { root.controller.exitPip(); root.controller.closePlayer() }
            onRestoreRequested: root.controller.exitPip()
        }
    }

    // The player's keys: everything passes while the controls are unlocked; while they are
    // locked only Esc does anything. The screen's overlays that take the keyboard (the error
    // view's buttons, the next-episode prompt) live inside it: a key their control does not use
    // goes on to the player's key map, and they claim the window's shortcuts as the player does
    // (claimsKey), so Esc in full screen leaves full screen there too.
    Item {
        id: keys
        objectName: "player-keys"
        anchors.fill: parent
        focus: true
        Component.onCompleted: forceActiveFocus()
        // The keys belong to the player, not to the window's shortcuts; Esc only while in full
        // screen, else it goes on to the app's own Esc.
        function claims(event) {
            return !root.controller || root.controller.claimsKey(event.key, event.modifiers)
        }
        Keys.onShortcutOverride: (event) => { event.accepted = keys.claims(event) }
        Keys.onPressed: (event) => {
            if (root.controller)
                event.accepted = root.controller.handleKey(event.key, event.modifiers, event.text, event.isAutoRepeat)
        }

        // The error view: the text, Retry for connection errors, Close always.
        Column {
            objectName: "playerError"
            visible: root.error !== ""
            anchors.centerIn: parent
            width: Math.max(0, parent.width - 80)
            spacing: 20
            AppText {
                objectName: "playerErrorText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.error
                font: AppTypography.body(14)
                color: AppColors.muted
            }
            RetryButton {
                id: retryButton
                Keys.onShortcutOverride: (event) => { event.accepted = keys.claims(event) }
                objectName: "playerRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.controller !== null && root.controller.errorRetryable
                label: "Retry"
                onTriggered: root.controller.retryStart()
            }
            RetryButton {
                id: closeButton
                Keys.onShortcutOverride: (event) => { event.accepted = keys.claims(event) }
                objectName: "playerClose"
                anchors.horizontalCenter: parent.horizontalCenter
                label: "Close"
                onTriggered: root.controller.closePlayer()
            }
            onVisibleChanged: {
                if (visible)
                    (retryButton.visible ? retryButton : closeButton).forceActiveFocus()
            }
        }

        // The next episode's countdown, over the picture near its bottom edge.
        Loader {
            id: autoNextLoader
            objectName: "playerAutoNext"
            active: root.controller !== null && root.controller.autoNextShown
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            width: item ? Math.min(item.implicitWidth, parent.width - 48) : 0
            sourceComponent: AutoNextPrompt {
                objectName: "autoNextPrompt"
                controller: root.controller
                // After the countdown's own signal: hiding the prompt removes it.
                onPlay: Qt.callLater(root.controller.autoNextPlay)
                onCancelled: Qt.callLater(root.controller.autoNextCancel)
            }
            onActiveChanged: if (!active) keys.forceActiveFocus()
        }
    }

    PlayerPanelHost {
        id: panels
        anchors.fill: parent
        onClosed: keys.forceActiveFocus()
    }
    Component {
        id: speedPanel
        SpeedPanel {
            rows: root.controller ? root.controller.speedRows() : []
            onPicked: (rate) => { root.controller.setRate(rate); panels.close() }
        }
    }
    Component {
        id: sleepPanel
        SleepTimerPanel {
            rows: root.controller ? root.controller.sleepRows() : []
            subtitle: root.controller ? root.controller.sleepSubtitle() : ""
            onPicked: (choice) => { root.controller.armSleep(choice); panels.close() }
        }
    }
    Component {
        id: tracksPanel
        TracksPanel {}
    }
    Component {
        id: qualityPanel
        QualityPanel {
            controller: root.controller
            onPicked: (index) => { panels.close(); root.controller.pickQualityRow(index) }
            onReported: { panels.close(); root.controller.reportUnplayable() }
        }
    }
    Component {
        id: shortcutsPanel
        ShortcutsPanel { groups: root.controller ? root.controller.shortcutHelp : [] }
    }
}
