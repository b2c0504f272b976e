import QtQuick
import Quintaro.Widgets
import Quintaro.Me.Widgets
import Quintaro.Me.Import

// The body of the Me screen's Settings tab: the account cards, one under the other at the tab's
// full width. It holds what two of them share: the sign-in methods and an address changed during
// this visit.
Column {
    id: root
    objectName: "meSettingsTab"
    property var user
    property string changedEmail
    readonly property string email: changedEmail.length > 0 ? changedEmail
                                    : (user && user.email ? user.email : "")
    readonly property alias methodsLoader: loader

    spacing: 20

    SignInMethodsLoader {
        id: loader
        Component.onCompleted: load()
    }

    ImportSection { width: root.width }
    AccountCard {
        width: root.width
        user: root.user
        email: root.email
        methods: loader.methods === undefined ? null : loader.methods
        methodsFailed: loader.methodsFailed
        onEmailReplaced: (address) => root.changedEmail = address
    }
    SignInMethodsCard {
        width: root.width
        email: root.email
        methods: loader.methods === undefined ? null : loader.methods
        methodsFailed: loader.methodsFailed
        onReload: loader.load()
    }
    SessionsCard {
        width: root.width
    }
}
