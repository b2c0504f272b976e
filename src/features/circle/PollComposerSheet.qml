import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// Writes a poll: the question, two to six options (each removable while there are more than
// two), "Add option" while there are fewer than six, and "Post poll", which works once the
// question and two options hold text. The controller keeps the texts and the posted poll.
BottomSheet {
    id: sheet
    objectName: "pollComposerSheet"
    required property PollComposerController controller
    title: "New poll"
    heightFraction: 0.88
    bodyHeight: content.height + 24

    onOpened: question.forceActiveFocus()

    Flickable {
        anchors.fill: parent
        contentHeight: content.height + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            x: 20
            y: 4
            width: parent.width - 40
            spacing: 10

            AppTextField {
                id: question
                objectName: "pollQuestion"
                width: parent.width
                hint: "Ask something\u2026"
                Accessible.name: "Ask something\u2026"
                onTextChanged: sheet.controller.question = text
            }

            Repeater {
                model: sheet.controller.options
                Item {
                    id: option
                    required property string modelData
                    required property int index
                    width: content.width
                    height: field.height
                    AppTextField {
                        id: field
                        objectName: "pollOption"
                        width: parent.width - (remove.visible ? remove.width + 8 : 0)
                        hint: "Option " + (option.index + 1)
                        Accessible.name: "Option " + (option.index + 1)
                        text: option.modelData
                        onTextChanged: sheet.controller.setOption(option.index, text)
                    }
                    Tactile {
                        id: remove
                        objectName: "pollRemoveOption"
                        visible: sheet.controller.canRemove
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 36
                        height: 36
                        focusRadius: 18
                        readonly property string label: "Remove option " + (option.index + 1)
                        Accessible.name: label
                        Accessible.role: Accessible.Button
                        onTap: sheet.controller.removeOption(option.index)
                        AppText { anchors.centerIn: parent; text: "\u00d7"; font: AppTypography.body(20); color: AppColors.muted }
                    }
                }
            }

            Tactile {
                objectName: "pollAddOption"
                visible: sheet.controller.canAdd
                width: addRow.width + 16
                height: 36
                focusRadius: 10
                Accessible.name: "Add option"
                Accessible.role: Accessible.Button
                onTap: sheet.controller.addOption()
                Row {
                    id: addRow
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    AppIcon { anchors.verticalCenter: parent.verticalCenter; icon: ChatIcons.plus; size: 16; color: AppColors.brand }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Add option"
                        font: AppTypography.body(14, { weight: 600 })
                        color: AppColors.brand
                    }
                }
            }

            Tactile {
                objectName: "pollPost"
                width: parent.width
                height: 48
                focusRadius: 24
                enabled: sheet.controller.valid
                Accessible.name: "Post poll"
                Accessible.role: Accessible.Button
                onTap: {
                    if (sheet.controller.post()) {
                        sheet.result = true
                        sheet.close()
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: AppColors.brand
                    opacity: sheet.controller.valid ? 1 : 0.4
                }
                AppText {
                    anchors.centerIn: parent
                    text: "Post poll"
                    font: AppTypography.body(15, { weight: 700 })
                    color: AppColors.primaryFg
                    opacity: sheet.controller.valid ? 1 : 0.6
                }
            }
        }
    }
}
