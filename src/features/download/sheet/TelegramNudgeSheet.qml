import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Download.Sheet

// Offered once per run and account before the free route: link Telegram, or go on to it.
// Dismissed, it closes with nothing.
BottomSheet {
    id: sheet
    objectName: "telegramNudge"

    function choose(choice) {
        result = choice
        close()
    }

    heightFraction: 0.9
    barrierOpacity: 0.7
    bodyHeight: column.implicitHeight + 24

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: column
            x: 20
            width: parent.width - 40
            topPadding: 14
            spacing: 14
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
