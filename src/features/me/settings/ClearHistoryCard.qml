import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.Settings

// Wipes one kind of title marks from the account after a confirmation.
SettingsCard {
    id: root
    objectName: "clearHistoryCard"
    title: "Clear history"
    icon: MeSettingsIcons.circleCross

    ClearHistoryController { id: ctl; view: root }

    readonly property var kinds: [
        { kind: "watchlist", label: "Watchlist", title: "Clear your watchlist?",
          message: "Every title on your watchlist is removed from your account. It cannot be recovered afterwards." },
        { kind: "watched", label: "Watched", title: "Clear watched history?",
          message: "Every title marked watched on your account is unmarked, and this device's Continue watching is emptied. Neither can be recovered afterwards." },
        { kind: "liked", label: "Liked", title: "Clear liked titles?",
          message: "Every like on your account is removed. It cannot be recovered afterwards." }
    ]

    Column {
        width: parent.width
        Repeater {
            model: root.kinds
            Item {
                id: row
                required property var modelData
                required property int index
                width: parent.width
                height: 52
                Rectangle {
                    visible: row.index > 0
                    width: parent.width
                    height: 1
                    color: AppColors.alpha(AppColors.border, 0.6)
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - button.width - 12
                    text: row.modelData.label
                    elide: Text.ElideRight
                    font: AppTypography.prose(14, { weight: 500 })
                    color: AppColors.fg
                }
                SettingsButton {
                    id: button
                    objectName: "clear_" + row.modelData.kind
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    label: "Clear"
                    kind: SettingsButtonKind.Danger
                    busy: ctl.clearing === row.modelData.kind
                    enabled: active && ctl.clearing === ""
                    opacity: enabled ? 1 : 0.55
                    onTap: {
                        if (ctl.clearing !== "")
                            return
                        const kind = row.modelData.kind
                        SettingsKit.confirmDestructive(root, row.modelData.title, row.modelData.message, "Clear", ok => {
                            if (ok)
                                ctl.clear(kind)
                        })
                    }
                }
            }
        }
    }
}
