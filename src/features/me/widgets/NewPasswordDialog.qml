import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.Widgets

// Asks for a first password twice. "Set password" hands the first field's text, as typed, to
// `chosen` once both fields agree; every other way out gives nothing. The fields are emptied as
// the dialog closes, and the dialog goes with them.
Popup {
    id: root
    objectName: "newPasswordDialog"
    property string error
    // The sign-in methods card's actions, whose rule the two fields must pass.
    property SignInMethodsActions actions
    signal chosen(string password)

    function submit() {
        const problem = root.actions.passwordProblem(first.text, second.text)
        if (problem.length > 0) {
            error = problem
            return
        }
        const password = first.text
        close()
        chosen(password)
    }

    modal: true
    dim: true
    focus: true
    padding: 24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(400, parent.width - 48) : 360
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    onOpened: first.forceActiveFocus()
    onClosed: {
        first.clear()
        second.clear()
        error = ""
        destroy()
    }

    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }
    background: Rectangle {
        radius: 16
        color: AppColors.card
    }

    contentItem: Column {
        spacing: 0
        AppText {
            width: parent.width
            text: "Create a password"
            font: AppTypography.head(18, { weight: 600 })
            color: AppColors.fg
        }
        Item { width: 1; height: 18 }
        PasswordField {
            id: first
            objectName: "newPassword"
            width: parent.width
            hint: "At least 8 characters"
            onAccepted: second.forceActiveFocus()
        }
        Item { width: 1; height: 12 }
        PasswordField {
            id: second
            objectName: "repeatPassword"
            width: parent.width
            hint: "Same password again"
            onAccepted: root.submit()
        }
        Item { width: 1; height: 10; visible: root.error.length > 0 }
        AppText {
            objectName: "passwordError"
            visible: root.error.length > 0
            width: parent.width
            text: root.error
            font: AppTypography.prose(12.5)
            color: AppColors.danger
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 20 }
        Row {
            anchors.right: parent.right
            spacing: 8
            Tactile {
                objectName: "cancelPassword"
                width: cancelText.implicitWidth + 24
                height: 40
                pressedScale: 0.97
                Accessible.name: cancelText.text
                onTap: root.close()
                AppText {
                    id: cancelText
                    anchors.centerIn: parent
                    text: "Cancel"
                    font: AppTypography.head(13.5, { weight: 600, letterSpacing: 0 })
                    color: AppColors.muted
                }
            }
            Tactile {
                objectName: "setPassword"
                width: setText.implicitWidth + 24
                height: 40
                pressedScale: 0.97
                Accessible.name: setText.text
                onTap: root.submit()
                AppText {
                    id: setText
                    anchors.centerIn: parent
                    text: "Set password"
                    font: AppTypography.head(13.5, { weight: 600, letterSpacing: 0 })
                    color: AppColors.accent
                }
            }
        }
    }
}
