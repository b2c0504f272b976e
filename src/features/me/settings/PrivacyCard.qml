import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.Settings

// Who may see the viewer's watch history, reviews, watchlist and likes; kept on the account.
SettingsCard {
    id: root
    objectName: "privacyCard"
    property var user
    property AccountPrefsController prefs: AccountPrefsController { view: root }

    title: "What can others see"
    icon: MeSettingsIcons.padlock
    iconColor: AppColors.accent

    readonly property var rows: [
        { key: "privacyWatched", label: "Watch history" },
        { key: "privacyReviews", label: "Reviews in friends' feeds" },
        { key: "privacyWatchlist", label: "Watchlist" },
        { key: "privacyLikes", label: "Likes" }
    ]

    Column {
        width: parent.width
        Repeater {
            model: root.rows
            Item {
                id: row
                required property var modelData
                required property int index
                readonly property string current: root.user ? String(root.user[modelData.key] || "") : ""
                objectName: "privacyRow_" + modelData.key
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
                    width: parent.width - select.width - 12
                    text: row.modelData.label
                    elide: Text.ElideRight
                    font: AppTypography.prose(14, { weight: 500 })
                    color: AppColors.fg
                }
                VisibilitySelect {
                    id: select
                    objectName: "visibility_" + row.modelData.key
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    value: row.current
                    busy: root.prefs.savingKey === row.modelData.key
                    onPicked: (code) => root.prefs.setPrivacy(row.modelData.key, code, row.current)
                }
            }
        }
    }
}
