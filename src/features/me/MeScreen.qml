import QtQuick
import QtQuick.Controls.Basic
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Session
import Quintaro.Me.Widgets

// The Me tab. Signed in, its Settings body with the account cards; the other tabs and the
// signed-out page are still to come (signed out it shows its name).
Item {
    id: root
    objectName: "MeScreen"

    PlaceholderScreen {
        anchors.fill: parent
        visible: !AuthService.signedIn
        name: "Me"
    }

    Flickable {
        id: list
        objectName: "meList"
        anchors.fill: parent
        visible: AuthService.signedIn
        contentHeight: column.height + 48 + DockMetrics.clearance
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: 20
            y: 24
            width: root.width - 40
            spacing: 20

            Row {
                spacing: 8
                Tactile {
                    objectName: "meTab:Settings"
                    width: tabText.implicitWidth + 28
                    height: 36
                    pressedScale: 0.97
                    focusRadius: 18
                    Accessible.role: Accessible.PageTab
                    Accessible.name: tabText.text
                    onTap: list.contentY = 0
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: AppColors.control
                        AppText {
                            id: tabText
                            anchors.centerIn: parent
                            text: "Settings"
                            font: AppTypography.head(14, { weight: 600, letterSpacing: 0 })
                            color: AppColors.fg
                        }
                    }
                }
            }
            // Rebuilt for each signed-in account, so nothing of an earlier one stays.
            Loader {
                objectName: "settingsBody"
                width: column.width
                active: AuthService.signedIn
                sourceComponent: MeSettingsTab {
                    width: column.width
                    user: AuthService.user
                }
            }
        }
    }
}
