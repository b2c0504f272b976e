import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Home

// "Your Next Watch" until the recommendations arrive with their own part: the heading and what
// the viewer can do now (sign in, or wait for shelves).
Column {
    id: root
    required property HomeSection section
    required property HomeController controller
    readonly property string view: controller.nextWatchView
    width: parent ? parent.width : 0

    RailHeading {
        width: root.width
        title: "Your Next Watch"
    }
    Item { width: 1; height: 10 }
    RailNote {
        objectName: "nextWatchNote"
        text: root.view === "loading" ? "Finding your next watch…"
            : root.view === "lockedOut" ? "Sign in to get picks based on what you watch."
            : root.view === "lockedBelow" ? "Watch a few titles and your picks show up here."
            : "Your picks are ready."
    }
    Tactile {
        objectName: "nextWatchSignIn"
        visible: root.view === "lockedOut"
        x: RailMath.sideInset
        width: signInLabel.implicitWidth + 40
        height: 38
        onTap: root.controller.signIn(root)
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: AppColors.card
            border.width: 1
            border.color: AppColors.border
            AppText {
                id: signInLabel
                anchors.centerIn: parent
                text: "Sign in"
                font: AppTypography.head(14, { weight: 600 })
            }
        }
    }
}
