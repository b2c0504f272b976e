import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.ProfileEdit

// "Edit profile": avatar (uploaded when picked, kept only when saved), name, handle with its
// availability check, gender. Save sends what changed and closes; Cancel changes nothing.
BottomSheet {
    id: sheet
    objectName: "profileEditSheet"
    readonly property alias controller: ctl
    // The snacks go to the window, which outlives the sheet.
    property Item messenger: parent

    maxWidth: 560
    heightFraction: 0.92
    readonly property real keyboardInset: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
    bodyHeight: column.implicitHeight + keyboardInset

    ProfileEditController {
        id: ctl
        view: sheet.messenger
        onCloseRequested: sheet.close()
    }
    onClosed: ctl.close()

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + sheet.keyboardInset
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 20
            width: scroller.width - 40
            bottomPadding: 24

            AppText {
                objectName: "profileEditTitle"
                text: "Edit profile"
                font: AppTypography.head(20, { weight: 600 })
                color: AppColors.fg
            }
            Item { width: 1; height: 20 }
            PortraitPicker {
                objectName: "portraitPicker"
                anchors.horizontalCenter: parent.horizontalCenter
                image: ctl.image
                initial: ctl.initial
                uploading: ctl.uploading
                onTap: ctl.pickImage()
            }
            Item { width: 1; height: 24 }
            FieldLabel { caption: "Name" }
            Item { width: 1; height: 8 }
            SettingsField {
                objectName: "profileNameField"
                width: column.width
                hint: "Your name"
                text: ctl.name
                onTextEdited: ctl.name = text
            }
            Item { width: 1; height: 18 }
            FieldLabel { caption: "Username" }
            Item { width: 1; height: 8 }
            SettingsField {
                objectName: "profileUsernameField"
                width: column.width
                hint: "username"
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                text: ctl.username
                onTextEdited: ctl.username = text
            }
            Item { width: 1; height: 8; visible: ctl.statusText.length > 0 }
            AppText {
                objectName: "handleStatus"
                x: 4
                visible: ctl.statusText.length > 0
                text: ctl.statusText
                font: AppTypography.body(12)
                color: ctl.statusKind === "free" ? "#4ADE80" : ctl.statusKind === "taken" ? AppColors.danger : AppColors.muted
            }
            Item { width: 1; height: 18 }
            FieldLabel { caption: "Gender" }
            Item { width: 1; height: 8 }
            Row {
                spacing: 10
                Repeater {
                    model: ["Male", "Female"]
                    GenderChip {
                        required property string modelData
                        objectName: "genderChip_" + modelData
                        label: modelData
                        chosen: ctl.gender === modelData
                        onTap: ctl.tapGender(modelData)
                    }
                }
            }
            Item { width: 1; height: 26 }
            Row {
                width: column.width
                spacing: 12
                SettingsButton {
                    objectName: "profileCancel"
                    width: (parent.width - 12) / 2
                    expand: true
                    label: "Cancel"
                    enabled: !ctl.saving
                    opacity: enabled ? 1 : 0.55
                    onTap: sheet.close()
                }
                SettingsButton {
                    objectName: "profileSave"
                    width: (parent.width - 12) / 2
                    expand: true
                    label: "Save"
                    kind: SettingsButtonKind.Filled
                    busy: ctl.saving
                    enabled: !ctl.uploading
                    opacity: enabled ? 1 : 0.55
                    onTap: ctl.save()
                }
            }
        }
    }
}
