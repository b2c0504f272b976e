import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.Widgets

// The account's live sessions: this device first, the others with a button that ends each after
// a question, "All" in the header to end every other one, and "Log out" below. The list loads
// once as the card is made and goes with it.
SettingsCard {
    id: root
    objectName: "sessionsCard"
    readonly property alias sessions: sessions

    title: "Sessions"
    trailing: sessions.loaded && sessions.count >= 2 ? allButton : null

    function notify(kind, title, detail) {
        AppSnackBar.show(root, title, { kind: kind, detail: detail })
    }
    function askAll() {
        SettingsKit.confirmDestructive(root, "Terminate all other sessions?",
                                       "Every device except this one will be signed out immediately.",
                                       "Terminate all", (ok) => { if (ok && root) sessions.revokeOthers() })
    }

    SessionsModel {
        id: sessions
        Component.onCompleted: load()
        onMessage: (kind, title, detail) => root.notify(kind, title, detail)
        onConfirmRevoke: (key, message) => SettingsKit.confirmDestructive(
                             root, "Terminate this session?", message, "Terminate",
                             (ok) => { if (ok && root) sessions.revoke(key) })
    }
    // Outside the body: the header holds it while there are two sessions or more.
    property Item allButton: SettingsButton {
        objectName: "terminateAll"
        label: "All"
        glyph: AccountIcons.close
        kind: SettingsButtonKind.Danger
        onTap: root.askAll()
    }

    Column {
        width: parent.width

        Column {
            objectName: "retryNotice"
            visible: sessions.loadFailed || sessions.reloadFailed
            width: parent.width
            spacing: 12
            AppText {
                width: parent.width
                text: sessions.loadFailed ? "Couldn't load your sessions."
                                          : "Your other devices were signed out. This list couldn't be reloaded to show what's left."
                font: AppTypography.prose(13)
                color: AppColors.muted
                wrapMode: Text.Wrap
            }
            SettingsButton {
                objectName: "retrySessions"
                label: "Retry"
                kind: SettingsButtonKind.Plain
                onTap: sessions.retry()
            }
        }
        SettingsLoading {
            visible: !sessions.loadFailed && !sessions.reloadFailed && !sessions.loaded
        }
        AppText {
            visible: !sessions.loadFailed && !sessions.reloadFailed && sessions.loaded && sessions.count === 0
            text: "No active sessions found"
            font: AppTypography.prose(13)
            color: AppColors.muted
        }
        Column {
            objectName: "sessionRows"
            visible: !sessions.loadFailed && !sessions.reloadFailed && sessions.loaded
            width: parent.width
            Repeater {
                model: sessions
                delegate: Column {
                    id: entry
                    required property int index
                    required property int key
                    required property string label
                    required property string device
                    required property string active
                    required property string address
                    required property bool current
                    width: parent.width
                    Rectangle {
                        visible: entry.index > 0
                        width: parent.width
                        height: 1
                        color: AppColors.alpha(AppColors.border, 0.6)
                    }
                    SessionRow {
                        objectName: "sessionRow:" + entry.index
                        label: entry.label
                        device: entry.device
                        active: entry.active
                        address: entry.address
                        current: entry.current
                        onRevoke: sessions.askRevoke(entry.key)
                    }
                }
            }
        }
        Item { width: 1; height: 18 }
        Rectangle {
            width: parent.width
            height: 1
            color: AppColors.alpha(AppColors.border, 0.5)
        }
        Item { width: 1; height: 18 }
        SettingsButton {
            objectName: "logOut"
            label: sessions.signingOut ? "Logging out…" : "Log out"
            glyph: AccountIcons.logOut
            kind: SettingsButtonKind.Danger
            expand: true
            busy: sessions.signingOut
            onTap: sessions.signOut()
        }
    }
}
