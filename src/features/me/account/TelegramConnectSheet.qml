import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.Account

// "Connect Telegram": the Telegram card in a sheet, opened from the download sheet's prompt. The
// card reads the link state afresh each time the sheet opens.
BottomSheet {
    id: sheet
    objectName: "telegramConnectSheet"
    maxWidth: 560
    heightFraction: 0.9
    barrierOpacity: 0.7
    readonly property real keyboardInset: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
    bodyHeight: column.implicitHeight + 20 + keyboardInset

    headerRow: Component {
        Item {
            height: 16 + 32
            AppText {
                x: 20
                y: 16
                width: parent.width - 40 - 32
                height: 32
                verticalAlignment: Text.AlignVCenter
                text: "Connect Telegram"
                font: AppTypography.head(18, { weight: 600, letterSpacing: -0.3 })
                color: AppColors.fg
                elide: Text.ElideRight
            }
            Tactile {
                objectName: "closeTelegramSheet"
                Accessible.name: "Close"
                Accessible.role: Accessible.Button
                x: parent.width - 20 - 32
                y: 16
                width: 32
                height: 32
                pressedScale: 0.9
                focusRadius: 16
                onTap: sheet.close()
                AppIcon { anchors.centerIn: parent; icon: sheet.closeIcon; size: 15; color: AppColors.muted }
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 20 + sheet.keyboardInset
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            x: 20
            width: parent.width - 40
            topPadding: 16
            TelegramCard { width: column.width }
        }
    }
}
