import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Player

// The top bar of the player's controls: Back, the heading across the whole bar, and six buttons.
Item {
    id: bar
    property PlayerController controller
    property PlayerControlsState controlsState
    // Something of the screen lies over the controls: no tooltip shows through it.
    property bool covered: false
    signal sleepRequested()
    signal shortcutsRequested()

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
    implicitHeight: 44

    AppText {
        objectName: "playerHeading"
        anchors.centerIn: parent
        width: Math.max(0, parent.width - 2 * (backButton.width + 16))
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        text: bar.controller ? bar.controller.heading : ""
        font: AppTypography.head(17, { weight: 600 })
        color: "white"
    }
    PlayerTopButton {
        id: backButton
        covered: bar.covered
        objectName: "playerBack"
        anchors.verticalCenter: parent.verticalCenter
        glyph: bar.iconBack
        label: "Back"
        tooltip: "Close the film (Esc)"
        onTap: bar.controller.closePlayer()
    }
    Row {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        PlayerTopButton {
            covered: bar.covered
            objectName: "playerFit"
            glyph: bar.iconFit
            label: "Fit"
            tooltip: "Change how it fits"
            onTap: { bar.controlsState.wake(); bar.controller.cycleFit() }
        }
        PlayerTopButton {
            covered: bar.covered
            objectName: "playerPip"
            glyph: bar.iconPip
            label: "Picture in picture"
            tooltip: "Picture in picture"
            onTap: { bar.controlsState.wake(); bar.controller.enterPip() }
        }
        PlayerTopButton {
            covered: bar.covered
            objectName: "playerSleep"
            glyph: bar.iconMoon
            label: "Sleep timer"
            tooltip: "Sleep timer"
            color: bar.controller && bar.controller.sleepArmed ? AppColors.brand : "white"
            signal activated()
            onActivated: { bar.controlsState.wake(); bar.sleepRequested() }
            onTap: activated()
        }
        PlayerTopButton {
            covered: bar.covered
            objectName: "playerFullscreen"
            glyph: bar.iconFullscreen
            label: "Full screen"
            tooltip: "Full screen (F)"
            onTap: { bar.controlsState.wake(); bar.controller.toggleFullscreen() }
        }
        PlayerTopButton {
            covered: bar.covered
            objectName: "playerShortcuts"
            glyph: bar.iconKeyboard
            label: "Keyboard shortcuts"
            tooltip: "Keyboard shortcuts (?)"
            onTap: { bar.controlsState.wake(); bar.shortcutsRequested() }
        }
        PlayerTopButton {
            covered: bar.covered
            objectName: "playerLock"
            glyph: bar.iconLockOpen
            label: "Lock controls"
            tooltip: "Lock controls"
            onTap: bar.controlsState.lock()
        }
    }
}
