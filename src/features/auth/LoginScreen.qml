import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Auth

// The sign-in page: e-mail and password of the service's web site, or Google through the
// browser. It closes itself with true after a successful sign-in.
Rectangle {
    id: loginScreen
    objectName: "loginScreen"
    color: AppColors.bg

    readonly property alias controller: controller
    readonly property bool busy: controller.busy

    LoginController {
        id: controller
        objectName: "loginController"
        page: loginScreen
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: (scroller.width - width) / 2
            y: 24
            width: Math.max(0, Math.min(scroller.width - 48, 576))

            Tactile {
                id: backButton
                objectName: "backButton"
                width: 40
                height: 40
                pressedScale: 0.9
                focusRadius: width / 2
                Accessible.name: "Back"
                onTap: controller.back()

                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: AppColors.card
                    border.width: 1
                    border.color: AppColors.border

                    AppIcon {
                        anchors.centerIn: parent
                        icon: AuthIcons.chevronLeft
                        size: 18
                        color: AppColors.fg
                        strokeWidth: 1.8
                    }
                }
            }

            Item { width: 1; height: 40 }

            AppText {
                objectName: "title"
                width: column.width
                text: "Sign in"
                font: AppTypography.head(28, { letterSpacing: -0.6 })
                color: AppColors.fg
            }

            Item { width: 1; height: 8 }

            AppText {
                objectName: "lead"
                width: column.width
                text: "Use the same account as the website. Your ratings, lists and watch history come with you."
                font: AppTypography.prose(14)
                lineHeightFactor: 1.5
                color: AppColors.muted
                wrapMode: Text.Wrap
            }

            Item { width: 1; height: 32 }

            LoginField {
                id: emailField
                objectName: "emailField"
                width: column.width
                hint: "Email"
                icon: AuthIcons.envelope
                enabled: !controller.busy
                inputHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                onNext: passwordField.input.forceActiveFocus()
            }

            Item { width: 1; height: 12 }

            LoginField {
                id: passwordField
                objectName: "passwordField"
                width: column.width
                hint: "Password"
                icon: AuthIcons.padlock
                obscure: controller.obscure
                enabled: !controller.busy
                submits: true
                onSubmitted: controller.submit(emailField.text, passwordField.text)
                trailing: Component {
                    Tactile {
                        objectName: "visibilityToggle"
                        width: 18
                        height: 18
                        pressedScale: 0.9
                        focusRadius: width / 2
                        Accessible.name: controller.obscure ? "Show password" : "Hide password"
                        onTap: controller.obscure = !controller.obscure

                        AppIcon {
                            anchors.fill: parent
                            icon: controller.obscure ? AuthIcons.eyeOpen : AuthIcons.eyeClosed
                            size: 18
                            color: AppColors.muted
                            strokeWidth: 1.8
                        }
                    }
                }
            }

            Item { width: 1; height: 14; visible: errorRow.visible }

            Row {
                id: errorRow
                objectName: "errorRow"
                width: column.width
                spacing: 8
                visible: controller.errorText !== ""

                AppIcon {
                    icon: Icons.warningTriangle
                    size: 15
                    color: AppColors.danger
                    strokeWidth: 2.0
                }
                AppText {
                    objectName: "errorText"
                    width: errorRow.width - 15 - errorRow.spacing
                    text: controller.errorText
                    font: AppTypography.prose(13)
                    lineHeightFactor: 1.4
                    color: AppColors.danger
                    wrapMode: Text.Wrap
                }
            }

            Item { width: 1; height: 24 }

            Tactile {
                id: signInButton
                objectName: "signInButton"
                width: column.width
                height: 52
                pressedScale: 0.955
                enabled: !controller.busy
                focusRadius: height / 2
                Accessible.name: "Sign in"
                onTap: controller.submit(emailField.text, passwordField.text)

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: controller.busy ? AppColors.alpha(AppColors.accent, 0.6) : AppColors.accent
                    Behavior on color {
                        enabled: !Motion.animationsOff
                        ColorAnimation { duration: 160 }
                    }

                    Spinner {
                        anchors.centerIn: parent
                        visible: controller.busy
                        size: 20
                        strokeWidth: 2
                        color: AppColors.bg
                    }
                    AppText {
                        anchors.centerIn: parent
                        visible: !controller.busy
                        text: "Sign in"
                        font: AppTypography.head(15)
                        color: AppColors.bg
                    }
                }
            }

            Item { width: 1; height: 20 }

            Item {
                width: column.width
                height: orText.implicitHeight

                Rectangle {
                    anchors.left: parent.left
                    anchors.right: orText.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    height: 1
                    color: AppColors.border
                }
                AppText {
                    id: orText
                    anchors.centerIn: parent
                    text: "or"
                    font: AppTypography.prose(12.5)
                    color: AppColors.muted
                }
                Rectangle {
                    anchors.left: orText.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    height: 1
                    color: AppColors.border
                }
            }

            Item { width: 1; height: 20 }

            Tactile {
                id: googleButton
                objectName: "googleButton"
                width: column.width
                height: 52
                pressedScale: 0.955
                enabled: !controller.busy
                focusRadius: height / 2
                Accessible.name: "Continue with Google"
                onTap: controller.google()

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: AppColors.card
                    border.width: 1
                    border.color: AppColors.border

                    Row {
                        anchors.centerIn: parent
                        spacing: 12

                        Spinner {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: controller.busy
                            size: 16
                            strokeWidth: 2
                            color: AppColors.muted
                        }
                        GoogleMark {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: !controller.busy
                            width: 18
                            height: 18
                        }
                        AppText {
                            objectName: "googleLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            text: controller.busy ? "Signing you in…" : "Continue with Google"
                            font: AppTypography.head(15)
                            color: controller.busy ? AppColors.muted : AppColors.fg
                        }
                    }
                }
            }

            Item { width: 1; height: 20 }

            AppText {
                objectName: "footer"
                width: column.width
                horizontalAlignment: Text.AlignHCenter
                text: "No account yet? Sign up on " + controller.siteHost + " — the app uses the same login."
                font: AppTypography.prose(12.5)
                lineHeightFactor: 1.5
                color: AppColors.alpha(AppColors.muted, 0.8)
                wrapMode: Text.Wrap
            }
        }
    }
}
