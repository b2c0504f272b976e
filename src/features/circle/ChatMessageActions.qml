import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// The actions of one message: the quick reactions (tinted when they are the viewer's), then
// Reply, Edit, Copy text and Delete as the inputs allow. It closes with the tapped emoji or the
// tapped row's action ("reply", "edit", "copy", "delete"); closed otherwise, with nothing.
BottomSheet {
    id: sheet
    objectName: "chatMessageActions"
    property var myReactions: []
    property bool canEdit: false
    property bool canCopy: false
    property bool canDelete: false
    bodyHeight: column.height + 16

    function choose(value) {
        sheet.result = value
        sheet.close()
    }

    Column {
        id: column
        width: parent.width

        Row {
            objectName: "chatQuickReactions"
            x: 16
            width: parent.width - 32
            height: 64
            Repeater {
                model: ChatEmoji.quick
                Item {
                    required property string modelData
                    width: parent.width / ChatEmoji.quick.length
                    height: 64
                    Tactile {
                        objectName: "chatQuickReaction"
                        anchors.centerIn: parent
                        width: 48
                        height: 48
                        focusRadius: 24
                        Accessible.name: "React " + modelData
                        onTap: sheet.choose(modelData)
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: sheet.myReactions.indexOf(modelData) >= 0 ? AppColors.alpha(AppColors.brand, 0.35)
                                                                             : AppColors.control
                        }
                        AppText {
                            anchors.centerIn: parent
                            text: modelData
                            font.family: "Noto Color Emoji"
                            font.pixelSize: 22
                        }
                    }
                }
            }
        }
        AppDivider { width: parent.width }
        Repeater {
            model: [
                { action: "reply", label: "Reply", shown: true, destructive: false },
                { action: "edit", label: "Edit", shown: sheet.canEdit, destructive: false },
                { action: "copy", label: "Copy text", shown: sheet.canCopy, destructive: false },
                { action: "delete", label: "Delete", shown: sheet.canDelete, destructive: true }
            ]
            Tactile {
                required property var modelData
                objectName: "chatActionRow"
                visible: modelData.shown
                width: column.width
                height: visible ? 52 : 0
                pressedScale: 0.99
                Accessible.name: modelData.label
                onTap: sheet.choose(modelData.action)
                Row {
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 14
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        icon: ({ reply: ChatIcons.reply, edit: ChatIcons.pencil, copy: ChatIcons.copy, delete: ChatIcons.bin })[modelData.action]
                        size: 20
                        color: modelData.destructive ? AppColors.danger : AppColors.fg
                    }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.label
                        font: AppTypography.body(15, { weight: 500 })
                        color: modelData.destructive ? AppColors.danger : AppColors.fg
                    }
                }
            }
        }
    }
}
