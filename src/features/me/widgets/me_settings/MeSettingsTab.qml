import QtQuick
import Quintaro.Widgets
import Quintaro.Me.Widgets
import Quintaro.Me.Account
import Quintaro.Me.Settings
import Quintaro.Me.Import
import Quintaro.Me.SettingsTab

// The body of the Me screen's Settings tab: the settings cards one under the other at the tab's
// full width, 20 px apart. The gaps are items of their own, so a card that draws nothing (the
// Telegram card while it loads) keeps the gap after it. It holds what two account cards share:
// the sign-in methods and an address changed during this visit.
Column {
    id: root
    objectName: "meSettingsTab"
    property var user
    readonly property MeSettingsTabController controller: MeSettingsTabController {
        userEmail: root.user && root.user.email ? root.user.email : ""
    }
    readonly property string email: controller.email
    readonly property var methods: controller.methods === undefined ? null : controller.methods

    Component.onCompleted: controller.loadMethods()

    component Gap: Item { objectName: "settingsGap"; width: 1; height: 20 }

    SupportCard { objectName: "supportCard"; width: root.width }
    Gap {}
    AccountCard {
        width: root.width
        user: root.user
        email: root.email
        methods: root.methods
        methodsFailed: root.controller.methodsFailed
        onEmailReplaced: (address) => root.controller.changedEmail = address
    }
    Gap {}
    SignInMethodsCard {
        width: root.width
        email: root.email
        methods: root.methods
        methodsFailed: root.controller.methodsFailed
        onReload: root.controller.loadMethods()
    }
    Gap {}
    TelegramCard { width: root.width }
    Gap {}
    TrailerAutoplayCard { width: root.width; user: root.user }
    Gap {}
    SubtitlesCard { width: root.width }
    Gap {}
    SoftwareRenderCard { width: root.width }
    DownloadLocationCard { width: root.width }
    Gap {}
    DownloadNetworkCard {}
    PrivacyCard { width: root.width; user: root.user }
    Gap {}
    ImportSection { width: root.width }
    Gap {}
    ClearHistoryCard { width: root.width }
    Gap {}
    SessionsCard { width: root.width }
    Gap {}
    AppCard { width: root.width }
}
