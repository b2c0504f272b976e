import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me

// The Me tab with nobody signed in: an invitation to sign in and the support link.
Item {
    id: root
    objectName: "signedOutMe"

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 88
            height: 88
            radius: 44
            color: AppColors.placeholder
            border.width: 1
            border.color: AppColors.border
            AppIcon { anchors.centerIn: parent; icon: MeIcons.person; size: 34; color: AppColors.muted; strokeWidth: 1.6 }
        }
        Item { width: 1; height: 20 }
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Your Quintaro"
            font: AppTypography.body(22, { weight: 600, letterSpacing: -0.4 })
        }
        Item { width: 1; height: 6 }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Sign in for your watchlist, your lists and your stats."
            font: AppTypography.body(14)
            color: AppColors.muted
        }
        Item { width: 1; height: 28 }
        Tactile {
            objectName: "signInButton"
            anchors.horizontalCenter: parent.horizontalCenter
            pressedScale: 0.955
            focusRadius: 24
            width: signIn.implicitWidth + 64
            height: 48
            Accessible.name: "Sign in"
            onTap: MeScreenActions.openSignIn(root)
            Rectangle {
                anchors.fill: parent
                radius: 24
                color: AppColors.accent
                AppText {
                    id: signIn
                    anchors.centerIn: parent
                    text: "Sign in"
                    font: AppTypography.body(15, { weight: 700 })
                    color: AppColors.bg
                }
            }
        }
        Item { width: 1; height: 8 }
        SupportTextLink { anchors.horizontalCenter: parent.horizontalCenter }
    }
}
