import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Session
import Quintaro.Me
import Quintaro.Me.Screen
import Quintaro.Me.Stats
import Quintaro.Me.Library
import Quintaro.Me.Header
import Quintaro.Me.SettingsTab

// The Me tab: a spinner while the session is restored, the invitation when nobody is signed in,
// else one list that a pull refreshes: the header card, the counter strip, the tab track and the
// body of the selected tab. The state lives in the controller, shared by the header and the tabs.
Item {
    id: root
    objectName: "MeScreen"
    readonly property MeScreenController controller: MeScreenController {}
    readonly property bool restoring: AuthService.restoring
    readonly property bool signedIn: AuthService.signedIn && !restoring
    // The body is made afresh for another account: what a tab holds (an address changed during
    // the visit, the sign-in methods) belongs to the account it was made for.
    readonly property string viewerId: AuthService.signedIn && AuthService.user ? AuthService.user.id : ""
    onViewerIdChanged: {
        body.active = false
        body.active = Qt.binding(() => root.signedIn)
    }

    Spinner {
        objectName: "meRestoring"
        visible: root.restoring
        anchors.centerIn: parent
        size: 22
        strokeWidth: 2
        color: AppColors.accent
    }

    SignedOutMe {
        anchors.fill: parent
        visible: !root.restoring && !AuthService.signedIn
    }

    Flickable {
        id: scroller
        objectName: "meScroller"
        visible: root.signedIn
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.y + page.height + DockMetrics.clearance
        clip: true

        Column {
            id: page
            objectName: "mePage"
            x: 16
            y: 12
            width: scroller.width - 32

            MeHero {
                objectName: "meHero"
                width: page.width
                user: AuthService.user
                stats: root.controller.stats
            }
            Item { width: 1; height: 14 }
            StatStrip {
                width: page.width
                stats: root.controller.stats
                deltas: root.controller.deltas
                localWatched: root.controller.localWatched
            }
            Item { width: 1; height: 28 }
            TabTrack {
                width: page.width
                tab: root.controller.tab
                onPicked: (tab) => root.controller.tab = tab
            }
            Item { width: 1; height: 24 }
            Loader {
                id: body
                objectName: "meTabBody"
                width: page.width
                active: root.signedIn
                // A fresh body each time its tab is selected; a change of viewer rebuilds the
                // settings, whose cards read the account.
                sourceComponent: root.controller.tab === "library" ? libraryBody
                               : root.controller.tab === "stats" ? statsBody
                               : root.controller.tab === "subscription" ? subscriptionBody : settingsBody
            }
        }
    }

    PullToRefresh {
        anchors.fill: scroller
        visible: scroller.visible
        target: scroller
        // The loads run on after the pull: nothing here waits for them.
        refreshing: false
        onRefresh: root.controller.refresh()
    }

    Component { id: libraryBody; LibraryTab { source: root.controller } }
    Component { id: statsBody; MeStatsTab { stats: root.controller.stats } }
    Component { id: subscriptionBody; SubscriptionTab {} }
    Component { id: settingsBody; MeSettingsTab { user: AuthService.user } }
}
