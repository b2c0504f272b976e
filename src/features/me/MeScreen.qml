import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Session
import Quintaro.Me
import Quintaro.Me.Stats
import Quintaro.Me.Library
import Quintaro.Me.Settings
import Quintaro.Me.Widgets
import Quintaro.Me.Header
import Quintaro.Me.Account

// The Me tab: the header (who the viewer is, the counts, the tab track) over the bodies of its
// tabs, or the invitation when nobody is signed in.
Item {
    id: root
    objectName: "MeScreen"
    property string tab: "library"

    SignedOutMe {
        anchors.fill: parent
        visible: !AuthService.signedIn
    }

    MeStatsSource { id: statsSource }
    // Follows the sign-in service itself: what the library shows is reloaded for each viewer.
    MeLibrarySource { id: librarySource }
    Connections {
        target: AuthService
        function onSignedInChanged() { if (AuthService.signedIn) statsSource.reload() }
    }
    Component.onCompleted: if (AuthService.signedIn) statsSource.reload()

    Flickable {
        id: scroller
        objectName: "meScroller"
        visible: AuthService.signedIn
        anchors.fill: parent
        contentWidth: width
        // Room under the last card for the dock of the narrow layout.
        contentHeight: page.implicitHeight + 48 + DockMetrics.clearance
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: page
            x: 24
            y: 24
            width: Math.min(scroller.width - 48, 760)
            spacing: 20

            MeHeaderBlock {
                width: page.width
                user: AuthService.user
                stats: statsSource.stats
                tab: root.tab
                onTabPicked: (tab) => root.tab = tab
            }

            Loader {
                width: page.width
                active: AuthService.signedIn
                // A fresh body each time its tab is selected, as a fresh visit starts afresh.
                sourceComponent: root.tab === "library" ? libraryBody : root.tab === "stats" ? statsBody : root.tab === "subscription" ? subscriptionBody : settingsBody
            }
        }
    }

    Component { id: libraryBody; LibraryTab { source: librarySource } }
    Component { id: statsBody; MeStatsTab { stats: statsSource.stats } }
    Component { id: subscriptionBody; SubscriptionTab {} }
    // The account cards first, then the other settings; rebuilt for each signed-in account, so
    // nothing of an earlier one stays.
    Component {
        id: settingsBody
        Column {
            spacing: 20
            MeSettingsTab {
                width: parent.width
                user: AuthService.user
            }
            TrailerAutoplayCard { width: parent.width; user: AuthService.user }
            PrivacyCard { width: parent.width; user: AuthService.user }
            TelegramCard { width: parent.width }
            MeSettingsBody { width: parent.width }
        }
    }
}
