import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Download.Sheet

// Offered once per run and account before the free route: link Telegram, or go on to it.
// Dismissed, it closes with nothing.
Popup {
    id: sheet
    objectName: "telegramNudge"
    property var result: undefined
    readonly property int enterMs: Motion.animationsOff ? 0 : 250
    readonly property int exitMs: Motion.animationsOff ? 0 : 200
    property real slide: 0
    readonly property real dragOffset: drag.active ? Math.max(0, drag.translation.y) : 0

    function choose(choice) {
        result = choice
        close()
    }

    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, 560) : 0
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    height: parent ? Math.min(parent.height * 0.9, column.implicitHeight + 24) : 0

    T.Overlay.modal: Rectangle { color: AppColors.alpha("#000000", 0.7) }
    background: Item {}

    enter: Transition {
        NumberAnimation { property: "slide"; from: 1; to: 0; duration: sheet.enterMs; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "slide"; to: 1; duration: sheet.exitMs; easing.type: Easing.InCubic }
    }

    contentItem: Item {
        clip: true
        transform: Translate { y: sheet.slide * sheet.height + sheet.dragOffset }
        Rectangle {
            width: parent.width
            height: parent.height + radius
            radius: 24
            color: AppColors.sheet
            border.width: 1
            border.color: AppColors.border
        }
        Flickable {
            anchors.fill: parent
            contentHeight: column.implicitHeight + 24
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: column
                x: 20
                width: parent.width - 40
                spacing: 14
                Item {
                    width: parent.width
                    height: 24
                    DragHandler {
                        id: drag
                        target: null
                        xAxis.enabled: false
                        onActiveChanged: {
                            if (!active && translation.y > sheet.height / 4)
                                sheet.close()
                        }
                    }
                    Rectangle {
                        anchors.centerIn: parent
                        width: 38
                        height: 4
                        radius: 2
                        color: AppColors.border
                    }
                }
                Row {
                    width: parent.width
                    spacing: 12
                    Rectangle {
                        width: 40
                        height: 40
                        radius: 20
                        color: AppColors.alpha(AppColors.accent, 0.16)
                        AppIcon { anchors.centerIn: parent; icon: SheetIcons.paperPlane; size: 20; color: AppColors.accent }
                    }
                    AppText {
                        width: parent.width - 52
                        anchors.verticalCenter: parent.verticalCenter
                        wrapMode: Text.Wrap
                        text: "Link Telegram to this account"
                        font: AppTypography.head(18, { weight: 600 })
                    }
                }
                AppText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    color: AppColors.muted
                    font: AppTypography.body(14)
                    text: "Link once and your Premium follows you into our Telegram bots \u2014 no more ads there."
                }
                AppText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    color: AppColors.muted
                    font: AppTypography.body(14)
                    text: "Linking is also what credits the files you take from the bot to your account here."
                }
                SettingsButton {
                    objectName: "connectTelegram"
                    label: "Connect Telegram"
                    glyph: SheetIcons.link
                    kind: SettingsButtonKind.Filled
                    expand: true
                    onTap: sheet.choose("connect")
                }
                SettingsButton {
                    objectName: "continueTelegram"
                    label: "Continue to Telegram"
                    kind: SettingsButtonKind.Plain
                    expand: true
                    onTap: sheet.choose("carryOn")
                }
            }
        }
    }
}
