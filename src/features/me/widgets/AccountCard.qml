import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Auth
import Quintaro.Me.Widgets

// The account's address with its verification, the month of sign-up, "Change email" and the
// linked sign-in methods as chips. The settings own every value shown here.
SettingsCard {
    id: root
    objectName: "accountCard"
    property var user
    property string email
    // null until the first load of the sign-in methods answers.
    property var methods: null
    property bool methodsFailed: false
    // A completed e-mail change: the settings keep the new address from then on.
    signal emailReplaced(string email)

    Column {
        width: parent.width

        Row {
            width: parent.width
            spacing: 8
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: AccountIcons.envelope
                size: 15
                strokeWidth: 1.7
                color: AppColors.muted
            }
            AppText {
                objectName: "accountEmail"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, root.width - 40 - 15 - 16 - pill.width)
                text: root.email
                font: AppTypography.prose(15, { weight: 700 })
                color: AppColors.fg
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            VerifiedPill {
                id: pill
                anchors.verticalCenter: parent.verticalCenter
                verified: root.user ? root.user.emailVerified : false
            }
        }
        Item {
            width: 1
            height: 8
            visible: since.visible
        }
        Row {
            id: since
            visible: root.user !== undefined && root.user !== null && root.user.memberSinceLabel.length > 0
            spacing: 7
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: AccountIcons.calendar
                size: 14
                strokeWidth: 1.7
                color: AppColors.muted
            }
            AppText {
                objectName: "memberSince"
                anchors.verticalCenter: parent.verticalCenter
                text: "Member since " + (root.user ? root.user.memberSinceLabel : "")
                font: AppTypography.body(12.5)
                color: AppColors.muted
            }
        }
        Item { width: 1; height: 16 }
        SettingsButton {
            objectName: "changeEmail"
            label: "Change email"
            kind: SettingsButtonKind.Plain
            onTap: EmailChangeSheetOpener.show(root, root.email, (address) => root.emailReplaced(address))
        }
        Column {
            width: parent.width
            visible: root.methods !== null || root.methodsFailed
            Item { width: 1; height: 16 }
            Rectangle {
                width: parent.width
                height: 1
                color: AppColors.alpha(AppColors.border, 0.6)
            }
            Item { width: 1; height: 14 }
            AppText {
                visible: root.methodsFailed
                width: parent.width
                text: "Could not load your sign-in methods."
                font: AppTypography.body(12.5)
                color: AppColors.muted
                wrapMode: Text.Wrap
            }
            Flow {
                objectName: "providerChips"
                visible: !root.methodsFailed && root.methods !== null
                width: parent.width
                // 10 apart in a line, 8 between lines: each chip carries 2 px of the gap.
                spacing: 8
                Item {
                    visible: root.methods !== null && root.methods.hasGoogle
                    width: googleChip.width + 2
                    height: googleChip.height
                    ProviderChip {
                        id: googleChip
                        mark: Component { GoogleMark { width: 16; height: 16 } }
                        label: "Google · " + (root.methods && root.methods.googleEmail.length > 0
                                              ? root.methods.googleEmail : "Connected")
                    }
                }
                Item {
                    visible: root.methods !== null && root.methods.hasPassword
                    width: passwordChip.width + 2
                    height: passwordChip.height
                    ProviderChip {
                        id: passwordChip
                        mark: Component {
                            Item {
                                AppIcon {
                                    anchors.centerIn: parent
                                    icon: AccountIcons.padlock
                                    size: 14
                                    strokeWidth: 1.8
                                    color: AppColors.muted
                                }
                            }
                        }
                        label: "Password"
                    }
                }
            }
        }
    }
}
