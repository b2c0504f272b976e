import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.Account

// The Telegram link: enter the Telegram name, confirm it from Telegram, unlink. Shows nothing
// until the first status read says linking is offered to this account.
SettingsCard {
    id: root
    objectName: "telegramCard"
    readonly property alias controller: ctl
    readonly property var chainLink: [
        ["path", { d: "M10 14a4 4 0 0 0 5.66 0l3-3a4 4 0 0 0-5.66-5.66l-1.2 1.2", strokeWidth: "1.8", strokeLinecap: "round" }],
        ["path", { d: "M14 10a4 4 0 0 0-5.66 0l-3 3a4 4 0 0 0 5.66 5.66l1.2-1.2", strokeWidth: "1.8", strokeLinecap: "round" }]
    ]

    TelegramCardController {
        id: ctl
        view: root
        onFieldCleared: field.text = ""
        Component.onCompleted: load()
    }

    visible: ctl.face !== "hidden"
    height: visible ? implicitHeight : 0
    title: "Telegram"
    subtitle: ctl.face === "linked" ? "Your bot downloads show up here."
                                    : "Link your Telegram to track your bot downloads here."
    mark: TelegramMark { width: 19; height: 19; anchors.centerIn: parent }

    // One column, so the face not shown takes no room.
    Column {
        width: parent.width
        Column {
            width: parent.width
            visible: ctl.face === "entry" || ctl.face === "claimed"
            AppText {
                text: "Your Telegram username"
                font: AppTypography.body(12.5, { weight: 500 })
                color: AppColors.muted
            }
            Item { width: 1; height: 8 }
            SettingsField {
                id: field
                objectName: "telegramField"
                width: parent.width
                hint: "@username, a t.me link, or your numeric Telegram ID"
                onSubmitted: ctl.bind(text)
            }
            Item { width: 1; height: 14 }
            SettingsNote {
                objectName: "telegramClaimNote"
                width: parent.width
                visible: ctl.face === "claimed"
                text: ctl.claimNote
            }
            Item { width: 1; height: 12; visible: ctl.face === "claimed" }
            Row {
                spacing: 10
                visible: ctl.face === "claimed"
                SettingsButton {
                    objectName: "openTelegram"
                    label: "Open Telegram"
                    glyph: root.chainLink
                    kind: SettingsButtonKind.Filled
                    enabled: ctl.canOpenTelegram
                    opacity: enabled ? 1 : 0.55
                    onTap: ctl.openTelegram()
                }
                SettingsButton {
                    objectName: "telegramDone"
                    label: "I've done it"
                    busy: ctl.busy
                    onTap: ctl.recheck()
                }
            }
            SettingsButton {
                objectName: "telegramContinue"
                visible: ctl.face === "entry"
                label: "Continue"
                glyph: root.chainLink
                kind: SettingsButtonKind.Filled
                busy: ctl.busy
                onTap: ctl.bind(field.text)
            }
        }
        Item {
            width: parent.width
            height: 40
            visible: ctl.face === "linked"
            AppText {
                objectName: "telegramLinkedName"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - unlinkButton.width - 12
                text: ctl.linkedName
                elide: Text.ElideRight
                font.family: "Urbanist"
                font.pixelSize: 14
                font.weight: 700
                color: AppColors.fg
            }
            SettingsButton {
                id: unlinkButton
                objectName: "telegramUnlink"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                label: "Unlink"
                kind: SettingsButtonKind.Danger
                busy: ctl.busy
                onTap: ctl.unlink()
            }
        }
    }
}
