import QtQuick
import QtQuick.Controls.Basic as Basic
import Quintaro.Collection
import Quintaro.Theme
import Quintaro.Widgets

// "New List" or "Edit List": a name, an optional description and who may see the list. It
// closes with the list the service returned; closed any other way it answers nothing.
BottomSheet {
    id: sheet
    objectName: "newListSheet"
    property alias edit: controller.edit
    readonly property alias controller: controller

    title: controller.editing ? "Edit List" : "New List"
    closeIcon: ListIcons.cross
    heightFraction: 0.9
    bodyHeight: Math.min(form.implicitHeight + 24, (parent ? parent.height * 0.9 : 800) - headerHeight)

    onOpened: nameField.forceActiveFocus()

    ListSheetController {
        id: controller
        onSaved: (list) => {
            sheet.result = list
            sheet.close()
        }
    }

    component FieldLabel: AppText {
        font: AppTypography.body(11.5, { weight: 600, letterSpacing: 1 })
        color: AppColors.muted
    }

    component VisibilityOption: Tactile {
        id: option
        property string value
        property string label
        property var glyph: []
        readonly property bool selected: controller.visibility === value
        height: 46
        focusRadius: 14
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.checkable: true
        Accessible.checked: selected
        onTap: controller.visibility = value
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: option.selected ? AppColors.primary : "transparent"
            border.width: 1
            border.color: option.selected ? AppColors.primary : AppColors.border
            Row {
                anchors.centerIn: parent
                spacing: 8
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: option.glyph
                    size: 18
                    color: option.selected ? AppColors.primaryFg : AppColors.fg
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: option.label
                    font: AppTypography.body(14, { weight: 600 })
                    color: option.selected ? AppColors.primaryFg : AppColors.fg
                }
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: form.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: form
            x: 20
            y: 4
            width: parent.width - 40
            spacing: 10

            FieldLabel { text: "Name".toUpperCase() }
            AppTextField {
                id: nameField
                objectName: "listNameField"
                width: parent.width
                hint: "e.g. Cozy winter rewatches"
                text: controller.name
                onTextChanged: controller.name = text
                onAccepted: controller.submit()
            }
            Item { width: 1; height: 4 }
            FieldLabel { text: "Description".toUpperCase() }
            Basic.TextArea {
                id: descriptionField
                objectName: "listDescriptionField"
                width: parent.width
                height: Math.min(Math.max(implicitHeight, 46), 46 + 2 * 20)
                placeholderText: "What belongs in this list? (optional)"
                wrapMode: TextEdit.Wrap
                font: AppTypography.bodyMedium
                color: AppColors.fg
                placeholderTextColor: AppColors.muted
                leftPadding: 16
                rightPadding: 16
                topPadding: 13
                bottomPadding: 13
                text: controller.description
                onTextChanged: controller.description = text
                background: Rectangle {
                    radius: 14
                    color: AppColors.control
                    border.width: descriptionField.activeFocus ? 1.5 : 1
                    border.color: descriptionField.activeFocus ? AppColors.brand : AppColors.border
                }
            }
            Item { width: 1; height: 4 }
            FieldLabel { text: "Visibility".toUpperCase() }
            Row {
                width: parent.width
                spacing: 10
                VisibilityOption {
                    objectName: "visibilityPrivate"
                    width: (parent.width - 10) / 2
                    value: "private"
                    label: "Private"
                    glyph: ListIcons.padlock
                }
                VisibilityOption {
                    objectName: "visibilityPublic"
                    width: (parent.width - 10) / 2
                    value: "public"
                    label: "Public"
                    glyph: ListIcons.globe
                }
            }
            AppText {
                objectName: "visibilityNote"
                width: parent.width
                text: controller.visibility === "private" ? "Only you can see this list" : "Anyone can find and save this list"
                font: AppTypography.body(13)
                color: AppColors.muted
            }
            AppText {
                objectName: "sheetError"
                visible: controller.error.length > 0
                width: parent.width
                wrapMode: Text.Wrap
                text: controller.error
                font: AppTypography.body(13.5, { weight: 600 })
                color: AppColors.danger
            }
            Item { width: 1; height: 4 }
            Row {
                anchors.right: parent.right
                spacing: 12
                Tactile {
                    objectName: "cancelSheet"
                    width: cancelText.implicitWidth + 28
                    height: 44
                    enabled: !controller.busy
                    opacity: enabled ? 1 : 0.4
                    Accessible.role: Accessible.Button
                    Accessible.name: "Cancel"
                    onTap: sheet.close()
                    AppText {
                        id: cancelText
                        anchors.centerIn: parent
                        text: "Cancel"
                        font: AppTypography.body(14, { weight: 600 })
                    }
                }
                Tactile {
                    objectName: "saveList"
                    readonly property bool usable: controller.canSave
                    width: Math.max(132, saveText.implicitWidth + 40)
                    height: 44
                    opacity: usable || controller.busy ? 1 : 0.4
                    Accessible.role: Accessible.Button
                    Accessible.name: saveText.text
                    onTap: if (usable) controller.submit()
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: AppColors.primary
                        AppText {
                            id: saveText
                            anchors.centerIn: parent
                            visible: !controller.busy
                            text: controller.editing ? "Save changes" : "Create list"
                            font: AppTypography.head(14, { weight: 700, letterSpacing: 0 })
                            color: AppColors.primaryFg
                        }
                        Spinner {
                            anchors.centerIn: parent
                            visible: controller.busy
                            color: AppColors.primaryFg
                        }
                    }
                }
            }
        }
    }
}
