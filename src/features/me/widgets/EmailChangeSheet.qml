import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.Widgets

// The three steps of changing the account's address, each proven by a code the service e-mails:
// the current address's code, the new address, the new address's code. The first code goes out
// as the sheet opens; closing it abandons the change.
BottomSheet {
    id: sheet
    objectName: "emailChangeSheet"
    readonly property alias controller: controller
    // Where the snack bar goes once the sheet itself is closing.
    property Item messenger: parent

    maxWidth: 560
    heightFraction: 0.9
    bodyHeight: column.implicitHeight + 24 + keyboardInset
    // Changes only with the step (the controller's one change signal fires on every key).
    readonly property int shownStep: controller.startFailed ? -1 : controller.step
    readonly property real keyboardInset: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0

    EmailChangeController {
        id: controller
        onCloseRequested: sheet.close()
        onSnack: (text, error) => AppSnackBar.show(sheet.messenger, text, { kind: error ? "error" : "success" })
    }
    // The field of the step shown; it takes the keys once the sheet is up.
    property Item field: null
    onOpened: if (field) field.forceActiveFocus()
    onClosed: controller.close()

    Column {
        id: column
        x: 24
        width: parent.width - 48
        topPadding: 8

        AppText {
            objectName: "emailChangeTitle"
            width: parent.width
            text: controller.title
            font: AppTypography.head(19, { weight: 600, letterSpacing: -0.3 })
            color: AppColors.fg
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 6 }
        AppText {
            objectName: "emailChangeSubtitle"
            width: parent.width
            text: controller.subtitle
            font: AppTypography.body(13)
            lineHeightFactor: 1.4
            color: controller.startFailed ? AppColors.danger : AppColors.muted
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 20; visible: !controller.startFailed }
        // Built afresh for each step.
        Repeater {
            model: sheet.shownStep >= 0 ? [sheet.shownStep] : []
            delegate: SettingsField {
                required property int modelData
                readonly property bool forAddress: modelData === EmailChangeController.NewEmail
                objectName: forAddress ? "newAddressField" : "codeField"
                width: column.width
                hint: forAddress ? "name@example.com" : "6-digit code"
                inputMethodHints: forAddress ? Qt.ImhEmailCharactersOnly : Qt.ImhDigitsOnly
                autofocus: true
                text: forAddress ? controller.address : controller.code
                onTextEdited: {
                    if (forAddress)
                        controller.address = text
                    else
                        controller.code = text
                }
                onSubmitted: controller.submit()
                Component.onCompleted: {
                    sheet.field = this
                    if (sheet.opened)
                        forceActiveFocus()
                }
            }
        }
        Item { width: 1; height: 16; visible: !controller.startFailed }
        SettingsButton {
            objectName: "emailChangeSubmit"
            visible: !controller.startFailed
            label: controller.buttonText
            kind: SettingsButtonKind.Filled
            expand: true
            busy: controller.busy
            onTap: controller.submit()
        }
    }
}
