import QtQuick
import QtQuick.Controls.Basic
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Player

// The controls of the frameless picture-in-picture window. While the pointer is over the window
// they show close and restore, the title, the volume, the transport, the episode buttons (in a
// roomy window) and the scrubber; at all times the window moves by a drag anywhere the controls
// do not take the press, and resizes from its edges and corners.
Item {
    id: pip
    property PlayerController controller
    readonly property MpvPlayer player: controller ? controller.player : null
    signal closeRequested()
    signal restoreRequested()

    readonly property bool large: pipState.large(width, height)
    // Until the series navigation lands the controller may not know its neighbours.
    readonly property bool hasPrev: controller !== null && controller.hasPreviousEpisode === true
    readonly property bool hasNext: controller !== null && controller.hasNextEpisode === true
    readonly property string title: controller ? controller.pipTitle : ""

    PipControlsState {
        id: pipState
        objectName: "pipControlsState"
        controller: pip.controller
    }

    // Entering sets the hover flag, leaving clears it; the handler takes no press.
    HoverHandler {
        id: hover
        onHoveredChanged: pipState.hovered = hovered
    }

    readonly property var iconClose: [["path", { d: "M6 6L18 18M18 6L6 18", strokeWidth: "2", strokeLinecap: "round" }]]
    readonly property var iconRestore: [["path", { d: "M14 4H20V10M20 4L13.5 10.5M10 20H4V14M4 20L10.5 13.5", strokeWidth: "2", strokeLinecap: "round", strokeLinejoin: "round" }]]
    readonly property var iconPlay: [["path", { d: "M7 5.5V18.5L18 12L7 5.5Z", strokeWidth: "2", strokeLinejoin: "round" }]]
    readonly property var iconPause: [["path", { d: "M8 5V19M16 5V19", strokeWidth: "2.5", strokeLinecap: "round" }]]
    readonly property var iconBack10: [["path", { d: "M4.5 12A7.5 7.5 0 1 0 6.7 6.7M4.5 3.5V7.5H8.5", strokeWidth: "1.8", strokeLinecap: "round", strokeLinejoin: "round" }]]
    readonly property var iconForward10: [["path", { d: "M19.5 12A7.5 7.5 0 1 1 17.3 6.7M19.5 3.5V7.5H15.5", strokeWidth: "1.8", strokeLinecap: "round", strokeLinejoin: "round" }]]
    readonly property var iconPrev: [["path", { d: "M15 18L9 12L15 6", strokeWidth: "2", strokeLinecap: "round", strokeLinejoin: "round" }]]
    readonly property var iconNext: [["path", { d: "M9 6L15 12L9 18", strokeWidth: "2", strokeLinecap: "round", strokeLinejoin: "round" }]]
    readonly property var iconSpeaker: ["path", { d: "M4 9.5H7.5L12 5.5V18.5L7.5 14.5H4Z", strokeWidth: "1.8", strokeLinejoin: "round" }]
    readonly property var iconMuted: [iconSpeaker, ["path", { d: "M16 9.5L21 14.5M21 9.5L16 14.5", strokeWidth: "1.8", strokeLinecap: "round" }]]
    readonly property var iconQuiet: [iconSpeaker, ["path", { d: "M15.5 9.5A3.5 3.5 0 0 1 15.5 14.5", strokeWidth: "1.8", strokeLinecap: "round" }]]
    readonly property var iconLoud: [iconSpeaker, ["path", { d: "M15.5 9.5A3.5 3.5 0 0 1 15.5 14.5M18 7A7 7 0 0 1 18 17", strokeWidth: "1.8", strokeLinecap: "round" }]]

    // A round icon button with at least 44 px to tap, its label as tooltip and accessible name.
    component PipButton: Tactile {
        id: button
        property var glyph: []
        property string label
        property bool primary: false
        // A short text inside the icon ("10" in the seek arrows).
        property string badge
        implicitWidth: primary ? 56 : 44
        implicitHeight: implicitWidth
        pressedScale: 0.9
        focusPolicy: Qt.NoFocus
        focusRadius: height / 2
        Accessible.name: label
        AppToolTip {
            visible: label !== "" && buttonHover.hovered
            text: label
        }
        HoverHandler { id: buttonHover }
        Rectangle {
            anchors.centerIn: parent
            width: button.primary ? 52 : 34
            height: width
            radius: width / 2
            color: button.primary ? Qt.rgba(0, 0, 0, 0.6) : Qt.rgba(0, 0, 0, 0.3)
            AppIcon { anchors.centerIn: parent; icon: button.glyph; size: button.primary ? 26 : (button.badge !== "" ? 24 : 18); color: "white" }
            AppText {
                anchors.centerIn: parent
                anchors.verticalCenterOffset: 1
                visible: button.badge !== ""
                text: button.badge
                font: AppTypography.body(7, { weight: 700 })
                color: "white"
                Accessible.ignored: true
            }
        }
    }
    // A dark pill with a chevron and a short label, announced by its long label only.
    component PipEdgeButton: Tactile {
        id: edge
        property var glyph: []
        property string shortLabel
        property string longLabel
        property bool trailing: false
        implicitWidth: pill.width
        implicitHeight: 44
        pressedScale: 0.94
        focusPolicy: Qt.NoFocus
        focusRadius: 14
        Accessible.name: longLabel
        Rectangle {
            id: pill
            anchors.verticalCenter: parent.verticalCenter
            width: edgeRow.implicitWidth + 20
            height: 28
            radius: 14
            color: Qt.rgba(0, 0, 0, 0.6)
            Row {
                id: edgeRow
                anchors.centerIn: parent
                spacing: 4
                layoutDirection: edge.trailing ? Qt.RightToLeft : Qt.LeftToRight
                AppIcon { anchors.verticalCenter: parent.verticalCenter; icon: edge.glyph; size: 14; color: "white" }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: edge.shortLabel
                    font: AppTypography.body(12, { weight: 600 })
                    color: "white"
                    Accessible.ignored: true
                }
            }
        }
    }
    // The window's drag area, 6 px in from every edge: it takes every press that the controls
    // leave, also where nothing is drawn.
    MouseArea {
        id: dragArea
        objectName: "pipDragArea"
        anchors.fill: parent
        anchors.margins: 6
        preventStealing: true
        property bool sent: false
        onPressed: sent = false
        onPositionChanged: {
            if (pressed && !sent) {
                sent = true
                pipState.dragMove()
            }
        }
    }

    Item {
        id: layer
        objectName: "pipLayer"
        anchors.fill: parent
        opacity: pipState.hovered || pipState.dragging ? 1 : 0
        visible: opacity > 0
        enabled: pipState.hovered || pipState.dragging
        Behavior on opacity { enabled: !Motion.animationsOff; NumberAnimation { duration: 160 } }

        // Darker at the top and the bottom; it takes no hits.
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.6) }
                GradientStop { position: 0.3; color: Qt.rgba(0, 0, 0, 0.1) }
                GradientStop { position: 0.7; color: Qt.rgba(0, 0, 0, 0.1) }
                GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.7) }
            }
        }

        Row {
            id: topLeft
            x: 6
            y: 6
            spacing: 0
            PipButton {
                objectName: "pipClose"
                glyph: pip.iconClose
                label: "Close player"
                onTap: pip.closeRequested()
            }
            PipButton {
                objectName: "pipRestore"
                glyph: pip.iconRestore
                label: "Back to full size"
                onTap: pip.restoreRequested()
            }
            Text {
                objectName: "pipTitle"
                visible: pip.title !== ""
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 6
                width: Math.min(implicitWidth, Math.max(0, pip.width - 96 - volumeRow.width - 24))
                elide: Text.ElideRight
                text: pip.title
                textFormat: Text.PlainText
                font.family: "JetBrainsMono"
                font.pixelSize: 12
                font.weight: 500
                color: "white"
            }
        }

        Row {
            id: volumeRow
            objectName: "pipVolumeRow"
            anchors.right: parent.right
            anchors.rightMargin: 12
            y: 6
            height: 44
            spacing: 6
            AppIcon {
                objectName: "pipVolumeIcon"
                readonly property string kind: pipState.volumeIcon
                anchors.verticalCenter: parent.verticalCenter
                icon: kind === "muted" ? pip.iconMuted : kind === "quiet" ? pip.iconQuiet : pip.iconLoud
                size: 18
                color: "white"
            }
            Item {
                id: volumeSlider
                objectName: "pipVolume"
                anchors.verticalCenter: parent.verticalCenter
                width: pip.large ? 84 : 64
                height: 24
                Accessible.role: Accessible.Slider
                Accessible.name: "Volume"
                readonly property real value: Math.max(0, Math.min(100, pipState.volume))
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 3
                    radius: 1.5
                    color: Qt.rgba(1, 1, 1, 0.3)
                    Rectangle {
                        width: parent.width * volumeSlider.value / 100
                        height: parent.height
                        radius: 1.5
                        color: "white"
                    }
                }
                Rectangle {
                    x: volumeSlider.width * volumeSlider.value / 100 - width / 2
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10
                    height: 10
                    radius: 5
                    color: "white"
                }
                MouseArea {
                    anchors.fill: parent
                    preventStealing: true
                    function valueAt(x) { return Math.round(Math.max(0, Math.min(1, x / width)) * 100) }
                    onPressed: (mouse) => pipState.setVolume(valueAt(mouse.x))
                    onPositionChanged: (mouse) => { if (pressed) pipState.setVolume(valueAt(mouse.x)) }
                }
            }
        }

        Row {
            id: transport
            anchors.centerIn: parent
            spacing: pip.large ? 20 : 8
            PipButton {
                objectName: "pipBack10"
                anchors.verticalCenter: parent.verticalCenter
                glyph: pip.iconBack10
                label: "Back 10 seconds"
                badge: "10"
                onTap: pipState.seekBy(-10)
            }
            PipButton {
                objectName: "pipPlayPause"
                readonly property bool playing: pip.player ? pip.player.playing : false
                anchors.verticalCenter: parent.verticalCenter
                primary: true
                glyph: playing ? pip.iconPause : pip.iconPlay
                label: playing ? "Pause" : "Play"
                onTap: pipState.togglePlay()
            }
            PipButton {
                objectName: "pipForward10"
                anchors.verticalCenter: parent.verticalCenter
                glyph: pip.iconForward10
                label: "Forward 10 seconds"
                badge: "10"
                onTap: pipState.seekBy(10)
            }
        }

        PipEdgeButton {
            objectName: "pipPrevEpisode"
            visible: pip.large && pip.hasPrev
            x: 10
            anchors.bottom: scrubRow.top
            glyph: pip.iconPrev
            shortLabel: "Prev. Ep"
            longLabel: "Previous episode"
            onTap: pip.controller.playPreviousEpisode()
        }
        PipEdgeButton {
            objectName: "pipNextEpisode"
            visible: pip.large && pip.hasNext
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.bottom: scrubRow.top
            glyph: pip.iconNext
            shortLabel: "Next Ep"
            longLabel: "Next episode"
            trailing: true
            onTap: pip.controller.playNextEpisode()
        }

        Item {
            id: scrubRow
            objectName: "pipScrubRow"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.bottomMargin: 8
            height: 28
            readonly property real totalMs: pip.player ? Math.floor(Math.max(0, pip.player.duration) * 1000) : 0
            readonly property real position: pip.player ? pip.player.position : 0
            readonly property real shownFraction: Math.max(0, Math.min(1, pipState.dragging
                ? pipState.dragFraction : (totalMs > 0 ? position * 1000 / totalMs : 0)))
            readonly property real bufferedFraction: totalMs > 0 && pip.player
                ? Math.max(0, Math.min(1, pip.player.bufferedPosition * 1000 / totalMs)) : 0

            AppText {
                id: leftClock
                objectName: "pipPosition"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: pipState.clock(pipState.dragging ? Math.round(pipState.dragFraction * scrubRow.totalMs) / 1000
                                                 : scrubRow.position)
                font: AppTypography.body(11, { weight: 600 })
                color: "white"
            }
            AppText {
                id: rightClock
                objectName: "pipDuration"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: pipState.clock(scrubRow.totalMs / 1000)
                font: AppTypography.body(11, { weight: 600 })
                color: Qt.rgba(1, 1, 1, 0.75)
            }
            Item {
                id: scrubber
                objectName: "pipScrubber"
                anchors.left: leftClock.right
                anchors.right: rightClock.left
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                height: parent.height
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: pipState.dragging ? 5 : 3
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
                    width: pipState.dragging ? 14 : 10
                    height: width
                    radius: width / 2
                    color: AppColors.accent
                }
                MouseArea {
                    anchors.fill: parent
                    preventStealing: true
                    function fractionAt(x) { return Math.max(0, Math.min(1, x / scrubber.width)) }
                    onPressed: (mouse) => pipState.scrubChange(fractionAt(mouse.x))
                    onPositionChanged: (mouse) => { if (pressed) pipState.scrubChange(fractionAt(mouse.x)) }
                    onReleased: (mouse) => pipState.scrubEnd(fractionAt(mouse.x))
                    onCanceled: pipState.scrubCancel()
                }
            }
        }
    }

    // The grips, edges first, so a corner wins where they overlap. Each shows the resize cursor
    // of its direction and starts a system resize from its edge or corner on a drag.
    Repeater {
        model: ["left", "right", "top", "bottom", "topLeft", "topRight", "bottomLeft", "bottomRight"]
        MouseArea {
            required property string modelData
            readonly property string edge: modelData
            readonly property bool corner: edge.length > 6 && edge !== "bottom"
            readonly property bool atRight: edge === "right" || edge === "topRight" || edge === "bottomRight"
            readonly property bool atBottom: edge === "bottom" || edge === "bottomLeft" || edge === "bottomRight"
            property bool sent: false
            objectName: "pipGrip_" + edge
            width: corner ? 16 : (edge === "top" || edge === "bottom" ? pip.width : 6)
            height: corner ? 16 : (edge === "left" || edge === "right" ? pip.height : 6)
            x: atRight ? pip.width - width : 0
            y: atBottom ? pip.height - height : 0
            preventStealing: true
            cursorShape: edge === "left" || edge === "right" ? Qt.SizeHorCursor
                       : edge === "top" || edge === "bottom" ? Qt.SizeVerCursor
                       : edge === "topLeft" || edge === "bottomRight" ? Qt.SizeFDiagCursor
                       : Qt.SizeBDiagCursor
            onPressed: sent = false
            onPositionChanged: {
                if (pressed && !sent) {
                    sent = true
                    pipState.dragResize(edge)
                }
            }
        }
    }
}
