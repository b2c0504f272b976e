import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Player

// The card that counts down to the next episode: "Next episode in N seconds", then "Cancel" and
// "Play now", which takes the keyboard when the card shows. The buttons wrap onto a second line
// when the card has no room for them beside each other. A button keeps Space and Enter for its
// own press; every other key goes on to the player's keys around the card (Tab moves between
// the two), and the window's shortcuts are claimed as the player claims them.
Rectangle {
    id: prompt
    property PlayerController controller
    signal play()
    signal cancelled()
    readonly property alias countdown: countdown

    function claims(event) {
        return !prompt.controller || prompt.controller.claimsKey(event.key, event.modifiers)
    }

    implicitWidth: Math.max(buttons.implicitWidth, label.implicitWidth) + 40
    implicitHeight: content.implicitHeight + 32
    radius: 14
    color: Qt.rgba(0.06, 0.06, 0.07, 0.92)
    border.color: Qt.rgba(1, 1, 1, 0.08)

    AutoNextCountdown {
        id: countdown
        controller: prompt.controller
        onPlay: prompt.play()
        onCancelled: prompt.cancelled()
    }
    Component.onCompleted: {
        countdown.start()
        playNow.forceActiveFocus()
    }
    Component.onDestruction: countdown.dispose()

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        spacing: 14
        AppText {
            id: label
            objectName: "autoNextText"
            width: parent.width
            wrapMode: Text.Wrap
            text: countdown.text
            font: AppTypography.body(15, { weight: 600 })
            color: "white"
            Accessible.role: Accessible.StatusBar
            Accessible.name: text
        }
        Flow {
            id: buttons
            objectName: "autoNextButtons"
            width: parent.width
            spacing: 10
            layoutDirection: Qt.RightToLeft
            AppFilledButton {
                id: playNow
                objectName: "autoNextPlay"
                label: "Play now"
                Keys.onShortcutOverride: (event) => { event.accepted = prompt.claims(event) }
                onTap: countdown.playNow()
            }
            Tactile {
                id: cancelButton
                objectName: "autoNextCancel"
                implicitWidth: cancelText.implicitWidth + 28
                implicitHeight: 40
                focusRadius: height / 2
                Accessible.name: "Cancel"
                Keys.onShortcutOverride: (event) => { event.accepted = prompt.claims(event) }
                onTap: countdown.cancel()
                AppText {
                    id: cancelText
                    anchors.centerIn: parent
                    text: "Cancel"
                    font: AppTypography.body(13, { weight: 600 })
                    color: "white"
                }
            }
        }
    }
}
