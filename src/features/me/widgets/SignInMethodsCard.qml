import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Auth
import Quintaro.Me.Widgets

// Google and the password, one row each: a first password through the hidden two-field dialog,
// or Google unlinked while a password is there too. The settings own the methods and reload them
// on `reload`.
SettingsCard {
    id: root
    objectName: "signInMethodsCard"
    property string email
    property var methods: null
    property bool methodsFailed: false
    signal reload()
    readonly property bool hasGoogle: methods !== null && methods.hasGoogle
    readonly property bool hasPassword: methods !== null && methods.hasPassword
    readonly property alias actions: actions

    title: "Sign-in methods"

    function askPassword() {
        const dialog = passwordDialog.createObject(root.Window.window.contentItem, { actions: actions })
        dialog.chosen.connect((password) => {
            if (actions)
                actions.setPassword(password)
        })
        const navigator = Navigators.rootOf(root)
        if (navigator)
            navigator.showPopup(dialog)
        else
            dialog.open()
    }

    SignInMethodsActions {
        id: actions
        email: root.email
        onReloadRequested: root.reload()
        onMessage: (kind, title, detail) => AppSnackBar.show(root, title, { kind: kind, detail: detail })
    }
    Component {
        id: passwordDialog
        NewPasswordDialog {}
    }

    Column {
        width: parent.width

        AppText {
            visible: root.methodsFailed
            width: parent.width
            text: "Could not load your sign-in methods."
            font: AppTypography.body(13)
            color: AppColors.muted
            wrapMode: Text.Wrap
        }
        SettingsLoading {
            visible: !root.methodsFailed && root.methods === null
        }
        Column {
            visible: !root.methodsFailed && root.methods !== null
            width: parent.width

            MethodRow {
                objectName: "googleMethod"
                leading: Component { Item { GoogleMark { anchors.centerIn: parent } } }
                title: "Google"
                status: root.hasGoogle ? (root.methods.googleEmail.length > 0 ? root.methods.googleEmail : "Connected")
                                       : "Not connected"
                SettingsButton {
                    objectName: "unlinkGoogle"
                    visible: root.hasGoogle && root.hasPassword
                    label: "Unlink"
                    kind: SettingsButtonKind.Danger
                    busy: actions.busy
                    onTap: actions.unlinkGoogle()
                }
            }
            Item {
                width: 1
                height: 14
                visible: onlyGoogle.visible
            }
            SettingsNote {
                id: onlyGoogle
                objectName: "onlyGoogleNote"
                visible: root.hasGoogle && !root.hasPassword
                text: "Google is your only way in. Create a password first if you ever want to unlink it."
            }
            Item { width: 1; height: 16 }
            MethodRow {
                objectName: "passwordMethod"
                leading: Component {
                    Item {
                        AppIcon {
                            anchors.centerIn: parent
                            icon: AccountIcons.padlock
                            size: 17
                            strokeWidth: 1.7
                            color: AppColors.muted
                        }
                    }
                }
                title: "Password"
                status: root.hasPassword ? "Set — change it at " + actions.siteHost
                                         : "Not set — you sign in with Google"
                SettingsButton {
                    objectName: "createPassword"
                    visible: !root.hasPassword
                    label: "Create password"
                    kind: SettingsButtonKind.Plain
                    busy: actions.busy
                    onTap: root.askPassword()
                }
            }
        }
    }
}
