import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.Settings

// The app, the platform it runs on, its version and an update check on demand.
SettingsCard {
    id: root
    objectName: "appCard"
    title: "App"
    subtitle: ctl.subtitle
    icon: MeSettingsIcons.phone

    AppCardController { id: ctl; view: root }

    Flow {
        id: flow
        width: parent.width
        spacing: 12
        // Both ends of one line; on their own lines when they do not fit.
        readonly property bool wraps: version.width + check.width + 12 > width
        Item {
            width: flow.wraps ? flow.width : flow.width - check.width - 12
            height: Math.max(version.height, check.height)
            Column {
                id: version
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                AppText { text: "Version"; font: AppTypography.body(12.5); color: AppColors.muted }
                AppText {
                    objectName: "appVersion"
                    text: ctl.version
                    font: AppTypography.body(14, { weight: 600 })
                    color: AppColors.fg
                }
            }
        }
        Item { width: 1; height: 14; visible: flow.wraps }
        SettingsButton {
            id: check
            objectName: "checkForUpdates"
            label: "Check for updates"
            kind: SettingsButtonKind.Plain
            busy: ctl.checking
            onTap: ctl.check()
        }
    }
}
